#include "metastock/folderindex.h"

#include <QDir>
#include <QSet>

namespace tarvello {

QStringList FolderIndex::dataFilesOf(const QString &symbol)
{
    return m_services.database.connection().texts("SELECT map FROM metastock WHERE ticker = ? ORDER BY rowid",
                                                  {symbol});
}

void FolderIndex::clear()
{
    sql::Connection &db = m_services.database.connection();
    sql::Transaction transaction(db);
    db.execute("DELETE FROM metastock");
    db.execute("DELETE FROM mappen");
    transaction.commit();
}

Task<> FolderIndex::rebuild(QString root, std::stop_token stop)
{
    m_services.log.writeLog("Activating metastock dll");
    if (m_services.database.attempt(m_services.prompts, [this] { clear(); }) == StepResult::Aborted)
        co_return;

    const QStringList folders = co_await listFolders(paths::resolve(root), stop);
    const int lastIndex = std::max(int(folders.size()) - 1, 1);
    for (int index = 0; index < folders.size() && !stop.stop_requested(); ++index) {
        emit folderProgress(index, lastIndex);
        co_await indexFolder(folders.at(index), stop);
        co_await m_slice;
    }
    emit folderProgress(0, lastIndex);
}

Task<QStringList> FolderIndex::listFolders(QString root, std::stop_token stop)
{
    QStringList folders;
    if (!QDir::isAbsolutePath(root) || !files::folderExists(root)) {
        m_services.log.writeLog("There is no folder ", root);
        co_return folders;
    }

    QSet<QString> seen; // links may lead in a circle
    for (QStringList waiting{root}; !waiting.isEmpty() && !stop.stop_requested();) {
        const QString path = waiting.takeLast();
        const QDir folder(path);
        if (seen.contains(folder.canonicalPath()))
            continue;
        seen.insert(folder.canonicalPath());
        m_services.log.writeLog("reading ", path);
        folders += path;
        for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase | QDir::Reversed))
            waiting += folder.filePath(name);
        co_await m_slice;
    }
    co_return folders;
}

Task<> FolderIndex::indexFolder(QString path, std::stop_token stop)
{
    constexpr qsizetype rowsAtOnce = 1000;
    QList<Row> rows;
    logFailureOf([&] { rows = readFolder(path); });
    for (qsizetype first = 0; first < rows.size() && !stop.stop_requested(); first += rowsAtOnce) {
        StepResult stored = StepResult::Done;
        logFailureOf([&] {
            stored = m_services.database.attemptWhileHeld(m_services.prompts,
                                                          [&] { store(rows.mid(first, rowsAtOnce)); });
        });
        if (stored == StepResult::Aborted)
            co_return;
        emit securityProgress(int(std::min(first + rowsAtOnce, rows.size())), int(rows.size()));
        co_await m_slice;
    }
}

QList<FolderIndex::Row> FolderIndex::readFolder(const QString &path)
{
    QList<Row> rows;
    if (!m_vestrum.library().isMetaStockFolder(path))
        return rows;
    m_services.log.writeLog("Opening ", path);
    emit folderOpened(path);
    const std::shared_ptr<metastock::MetaStockReader> reader = m_vestrum.library().openFolder(path);
    for (const metastock::Security &security : reader->securities())
        rows += Row{security.symbol, reader->dataFilePath(security)};
    return rows;
}

void FolderIndex::store(const QList<Row> &rows)
{
    sql::Connection &db = m_services.database.connection();
    sql::Transaction transaction(db);
    for (const Row &row : rows) {
        m_services.log.writeLog("found ", row.dataFile, " ", row.symbol);
        db.execute("INSERT INTO metastock (ticker, map) VALUES (?, ?)", {row.symbol, row.dataFile});
    }
    transaction.commit();
}

void FolderIndex::logFailureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Error &error) {
        m_services.log.writeLog(error.description());
    }
}

} // namespace tarvello
