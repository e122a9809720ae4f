#include "shell/databasefile.h"

#include "platform/files.h"
#include "platform/folderlock.h"

#include <QDir>

namespace tarvello {

namespace {

/// It is the copy that is checked, since that is what will be relied on.
void check(sql::Connection &copy)
{
    Database::verify(copy);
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

} // namespace

bool compactDatabase(Database &database, Prompts &prompts)
{
    // Where the compactions of earlier versions left their copy.
    files::remove(QFileInfo(database.path()).dir().filePath("tarvello.tmp"));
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
        check(copy);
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
        check(copy);
        copy.copyInto(database.connection());
    });
    return said(prompts, restored, "The database was not restored");
}

} // namespace tarvello
