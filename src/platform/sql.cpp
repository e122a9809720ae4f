#include "platform/sql.h"

#include "platform/error.h"
#include "platform/files.h"

#include <QScopeGuard>

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

namespace tarvello::sql {

bool Row::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString Row::text(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

int Row::integer(int column) const
{
    return sqlite3_column_int(m_statement, column);
}

double Row::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

Query::Iterator &Query::Iterator::operator++()
{
    if (!m_query->next())
        m_query = nullptr;
    return *this;
}

Query::Query(Connection &connection, QByteArray statement)
    : m_connection(connection)
    , m_text(std::move(statement))
{
    m_row.m_statement = connection.m_idleStatements.take(m_text);
    if (!m_row.m_statement)
        connection.check(
            sqlite3_prepare_v2(connection.m_handle, m_text.constData(), -1, &m_row.m_statement, nullptr));
}

Query::Query(Connection &connection, QByteArray statement, Parameters parameters)
    : Query(connection, std::move(statement))
{
    int index = 0;
    for (const QVariant &value : parameters)
        bind(++index, value);
}

Query::~Query()
{
    sqlite3_reset(m_row.m_statement);
    m_connection.m_idleStatements.insert(m_text, m_row.m_statement);
}

void Query::bind(int index, const QVariant &value)
{
    sqlite3_stmt *statement = m_row.m_statement;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return m_connection.check(sqlite3_bind_null(statement, index));
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return m_connection.check(sqlite3_bind_int64(statement, index, value.toLongLong()));
    case QMetaType::Double:
        return m_connection.check(sqlite3_bind_double(statement, index, value.toDouble()));
    default:
        const QByteArray text = value.toString().toUtf8();
        m_connection.check(
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT));
    }
}

const Row *Query::next()
{
    const int result = sqlite3_step(m_row.m_statement);
    m_connection.check(result);
    m_connection.gotThrough();
    return result == SQLITE_ROW ? &m_row : nullptr;
}

Query::Iterator Query::begin()
{
    Iterator first;
    first.m_query = this;
    return ++first;
}

Connection::Connection(const QString &path, const QString &password, Mode mode,
                       std::chrono::milliseconds busyWait)
    : m_busyWait(busyWait)
{
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                      : mode == Mode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                             : SQLITE_OPEN_READWRITE;
    // The engine follows every link, and the database takes the rule of every other file.
    int result = sqlite3_open_v2(files::openablePath(path).toUtf8().constData(), &m_handle, flags, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_busy_handler(m_handle, &Connection::waitWhileBusy, this);
    if (result == SQLITE_OK && !password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        result = sqlite3_key(m_handle, key.constData(), int(key.size()));
    }
    if (result != SQLITE_OK) {
        sqlite3_close(m_handle);
        throw Error(Error::Database + result, QString::fromUtf8(sqlite3_errstr(result)) + ": " + path);
    }
}

Connection::~Connection()
{
    for (sqlite3_stmt *statement : std::as_const(m_idleStatements))
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_handle);
}

int Connection::waitWhileBusy(void *connection, int count)
{
    constexpr int pauseMs = 10;
    auto &self = *static_cast<Connection *>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0 && !self.m_busyWaitSpent)
        self.m_busySince = now;
    if (self.m_busyWaitSpent || now - self.m_busySince >= self.m_busyWait) {
        self.m_busyWaitSpent = true;
        return 0;
    }
    sqlite3_sleep(pauseMs);
    return 1;
}

void Connection::gotThrough()
{
    if (!m_waitingOnce)
        m_busyWaitSpent = false;
}

void Connection::check(int result)
{
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
        return;
    if (result == SQLITE_BUSY) {
        throw Error(Error::Database + result,
                    QString("Another program holds the database %1. Try again once it has finished with it.")
                        .arg(QString::fromUtf8(sqlite3_db_filename(m_handle, "main"))));
    }
    if ((result & 0xff) == SQLITE_CANTOPEN) {
        // The engine's words for a file beside the database that it could not make, such as the journal
        // that a write needs, leave out what stood in the way; a draft of our own, made and dropped, tells.
        const QString path = QString::fromUtf8(sqlite3_db_filename(m_handle, "main"));
        try {
            if (!path.isEmpty())
                files::Replacement probe(path);
        } catch (const Error &obstacle) {
            if (obstacle.isObstacle())
                throw Error(Error::Database + result, obstacle.description());
        }
    }
    throw Error(Error::Database + result, QString::fromUtf8(sqlite3_errmsg(m_handle)));
}

Query Connection::query(const QByteArray &statement, Parameters parameters)
{
    return {*this, statement, parameters};
}

int Connection::execute(const QByteArray &statement, Parameters parameters)
{
    query(statement, parameters).next();
    return sqlite3_changes(m_handle);
}

void Connection::executeScript(const QByteArray &script)
{
    // A copy, because the bytes of a resource end without a NUL.
    check(sqlite3_exec(m_handle, script.toStdString().c_str(), nullptr, nullptr, nullptr));
    gotThrough();
}

QStringList Connection::texts(const QByteArray &statement, Parameters parameters)
{
    QStringList result;
    for (const Row &row : query(statement, parameters))
        result += row.text(0);
    return result;
}

bool Connection::hasColumn(const QByteArray &table, const QString &column)
{
    constexpr int nameColumn = 1;
    for (const Row &row : query("PRAGMA table_info(" + table + ")")) {
        if (row.text(nameColumn).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Connection::withoutWaiting(const std::function<void()> &step)
{
    const bool spent = m_busyWaitSpent;
    m_busyWaitSpent = true;
    // A statement that got through has cleared it.
    const auto restore = qScopeGuard([this, spent] { m_busyWaitSpent = spent && m_busyWaitSpent; });
    step();
}

void Connection::copyInto(Connection &destination)
{
    // The read lock is taken first, so that a busy source is named as such and the copy sees one moment. A
    // BEGIN takes no lock yet: it does not count as getting through.
    check(sqlite3_exec(m_handle, "BEGIN", nullptr, nullptr, nullptr));
    const auto endRead = qScopeGuard([this] { sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr); });
    texts("SELECT count(*) FROM sqlite_master");
    sqlite3_backup *backup = sqlite3_backup_init(destination.m_handle, "main", m_handle, "main");
    if (!backup)
        destination.check(sqlite3_errcode(destination.m_handle));
    // The engine calls the destination's busy handler only until a statement's wait has once run out there,
    // and only a statement starts it again: after Retry, a copy would fail at once. So it waits here.
    int copied = SQLITE_OK;
    for (int count = 0; (copied = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || copied == SQLITE_LOCKED;
         ++count) {
        if (!waitWhileBusy(&destination, count))
            break;
    }
    const int finished = sqlite3_backup_finish(backup);
    destination.check(copied == SQLITE_DONE ? finished : copied);
    destination.gotThrough();
}

int Connection::lastInsertedId() const
{
    return int(sqlite3_last_insert_rowid(m_handle));
}

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
    , m_outermost(sqlite3_get_autocommit(connection.m_handle) != 0)
{
    // A deferred transaction that reads before it writes is refused at once, without waiting, when another
    // program is committing meanwhile: each would wait for the other.
    m_connection.execute(m_outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT work");
}

Transaction::~Transaction()
{
    if (m_committed)
        return;
    try {
        m_connection.executeScript(m_outermost ? "ROLLBACK" : "ROLLBACK TO work; RELEASE work");
    } catch (const Error &) {
        // After a full disk or an I/O error the engine has rolled back by itself.
    }
}

void Transaction::commit()
{
    m_connection.execute(m_outermost ? "COMMIT" : "RELEASE work");
    m_committed = true;
}

bool isBusy(const Error &error)
{
    return error.number() == Error::Database + SQLITE_BUSY;
}

bool isReadOnly(const Error &error)
{
    return error.number() == Error::Database + SQLITE_READONLY;
}

bool isPlainIdentifier(QStringView text)
{
    const auto isPlain = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    return !text.isEmpty() && text.front().isLetter() && std::ranges::all_of(text, isPlain);
}

} // namespace tarvello::sql
