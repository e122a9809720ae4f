#include "shell/databasefile.h"

#include "platform/files.h"
#include "platform/folderlock.h"

#include <QDir>
#include <QScopeGuard>

namespace tarvello {

namespace {

/// It is the copy that is checked, since that is what will be relied on.
void fillAndCheck(files::Replacement &file, const QString &source, const QString &password)
{
    file.writeContentOf(source);
    sql::Connection copy(file.draftPath(), password, sql::Connection::Mode::ReadOnly);
    Database::verify(copy);
    if (copy.texts("SELECT 1 FROM globaal").isEmpty())
        throw Error(Error::BadFileFormat, "The settings row is missing");
}

} // namespace

bool compactDatabase(Database &database, Prompts &prompts)
{
    const QString compacted = QFileInfo(database.path()).dir().filePath("tarvello.tmp");
    files::remove(compacted);
    try {
        database.compactDatabase(compacted);
    } catch (const Error &error) {
        prompts.inform(error.description(), Prompts::Icon::Warning);
        return false;
    }
    const auto cleanUp = qScopeGuard([&compacted] { tryQuietly([&] { files::remove(compacted); }); });
    restoreDatabase(database, compacted);
    return true;
}

void backUpDatabase(const Database &database, const QString &folder)
{
    const QString path = QDir(folder).filePath(QFileInfo(database.path()).fileName());
    if (FileStamp::of(path) == FileStamp::of(database.path()))
        throw Error(Error::PermissionDenied, "The backup would replace the database itself");
    files::Replacement backup(path);
    fillAndCheck(backup, database.path(), database.password());
    backup.commit();
}

void restoreDatabase(Database &database, const QString &source)
{
    files::Replacement file(database.path());
    fillAndCheck(file, source, database.password());
    database.close();
    try {
        file.commit();
    } catch (const Error &) {
        database.open();
        throw;
    }
    database.open();
}

} // namespace tarvello
