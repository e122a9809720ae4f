#include "shell/databasefile.h"

#include "platform/files.h"
#include "platform/folderlock.h"

#include <QDir>

namespace tarvello {

namespace {

/// It is the copy that is checked, since that is what will be relied on.
void check(sql::Connection &copy, const QString &path)
{
    Database::verify(copy, path);
    if (copy.texts("SELECT 1 FROM globaal").isEmpty())
        throw Error(Error::BadFileFormat, "The settings row is missing");
}

/// After Abort or Ignore, so that nobody takes it for done.
bool said(Prompts &prompts, StepResult result, const QString &notDone)
{
    if (result != StepResult::Done)
        prompts.inform(notDone, Prompts::Icon::Warning);
    return result == StepResult::Done;
}

bool isDatabaseItself(const Database &database, const QString &path)
{
    return FileStamp::of(path) == FileStamp::of(database.path());
}

int pageSize(sql::Connection &connection)
{
    return connection.texts("PRAGMA page_size").value(0).toInt();
}

/// The engine's words, "attempt to write a readonly database", for a source that it could not take as it
/// stands, say nothing of what is wrong with it, and name the database, which is not read-only at all.
[[noreturn]] void explainRefusedSource(const Error &error, const QString &source, sql::Connection *copy,
                                       sql::Connection &live)
{
    if (!sql::isReadOnly(error))
        throw error;
    const QString journal = source + "-journal";
    if (QFileInfo(journal).size() > 0) {
        throw Error(
            error.number(),
            QString("%1 cannot be read as it stands: a change to it was cut short, and what is needed "
                    "to undo it lies beside it in %2. Open it once with a program that may change it, "
                    "or restore another copy.")
                .arg(source, journal));
    }
    if (copy && live.texts("PRAGMA journal_mode") == QStringList{"wal"}) {
        const int theirs = pageSize(*copy);
        const int ours = pageSize(live);
        if (theirs != ours) {
            throw Error(error.number(),
                        QString("%1 is laid out in pages of %2 bytes, and the database, kept in "
                                "write-ahead mode, only takes pages of its own %3 bytes. Restore "
                                "a backup that this program made of it.")
                            .arg(source)
                            .arg(theirs)
                            .arg(ours));
        }
    }
    throw error;
}

} // namespace

bool compactDatabase(Database &database, Prompts &prompts)
{
    // Where the compactions of earlier versions left their copy. Only one that is there is named if it cannot
    // go, as on a read-only disk.
    const QString leftOver = QFileInfo(database.path()).dir().filePath("tarvello.tmp");
    if (QFileInfo(leftOver).isFile())
        files::remove(leftOver);
    try {
        return said(prompts, database.attemptWhileHeld(prompts, [&database] { database.compact(); }),
                    "The database was not compacted");
    } catch (const Error &error) {
        prompts.inform(error.description(), Prompts::Icon::Warning);
        return false;
    }
}

bool backUpDatabase(Database &database, Prompts &prompts, const QString &folder)
{
    const QString path = QDir(folder).filePath(QFileInfo(database.path()).fileName());
    if (isDatabaseItself(database, path))
        throw Error(Error::PermissionDenied, "The backup would replace the database itself");
    files::Replacement backup(path);
    const StepResult copied = database.attemptWhileHeld(prompts, [&] {
        sql::Connection copy(backup.draftPath(), database.password());
        // A journal that a kill left beside the draft would be played back into the next one.
        copy.executeScript("PRAGMA journal_mode = MEMORY");
        database.connection().copyInto(copy);
        check(copy, path);
    });
    if (!said(prompts, copied, "The database was not backed up"))
        return false;
    backup.commit();
    return true;
}

bool restoreDatabase(Database &database, Prompts &prompts, const QString &source)
{
    // It would wait for itself.
    if (isDatabaseItself(database, source))
        return true;
    const StepResult restored = database.attemptWhileHeld(prompts, [&] {
        sql::Connection copy(source, database.password(), sql::Connection::Mode::ReadOnly);
        try {
            check(copy, source);
        } catch (const Error &error) {
            explainRefusedSource(error, source, nullptr, database.connection());
        }
        try {
            copy.copyInto(database.connection());
        } catch (const Error &error) {
            explainRefusedSource(error, source, &copy, database.connection());
        }
    });
    return said(prompts, restored, "The database was not restored");
}

} // namespace tarvello
