#include "platform/files.h"

#include "platform/error.h"
#include "platform/filecalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace tarvello::files {

namespace {

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

using calls::fail;
using calls::renameAsNew;

[[noreturn]] void calls::fail(QStringView action, const QString &path)
{
    throw Error::fromSystem(errno, action, path);
}

void calls::renameAsNew(const walk::Place &from, const walk::Place &to, const QString &shownTo)
{
    if (::renameat2(from.folder, from.name.constData(), to.folder, to.name.constData(), RENAME_NOREPLACE)
        == 0)
        return;
    if (errno != EINVAL)
        fail(u"create", shownTo);

    // Network file systems do not know the flag.
    if (::faccessat(to.folder, to.name.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        throw Error::fromSystem(EEXIST, u"create", shownTo);
    if (::renameat(from.folder, from.name.constData(), to.folder, to.name.constData()) != 0)
        fail(u"write", shownTo);
}

QByteArray read(const QString &path)
{
    return File::openForReading(path).readAll();
}

void replace(const QString &path, QByteArrayView bytes)
{
    Replacement replacement(path);
    replacement.write(bytes);
    replacement.commit();
}

void replace(const Folder &folder, const QString &name, QByteArrayView bytes)
{
    Replacement replacement(folder, name);
    replacement.write(bytes);
    replacement.commit();
}

void create(const QString &path, QByteArrayView bytes, Sync sync)
{
    Replacement replacement(path);
    replacement.write(bytes);
    replacement.commitAsNew(sync);
}

void create(const Folder &folder, const QString &name, QByteArrayView bytes, Sync sync)
{
    Replacement replacement(folder, name);
    replacement.write(bytes);
    replacement.commitAsNew(sync);
}

void append(const QString &path, QByteArrayView bytes)
{
    File::openOrCreate(path).append(bytes);
}

void rename(const QString &from, const QString &to)
{
    const walk::Place source = walk::reach(from, u"write");
    renameAsNew(source, walk::reach(to, u"create"), to);
}

void renameOver(const QString &from, const QString &to)
{
    const walk::Place source = walk::reach(from, u"write");
    const walk::Place target = walk::reach(to, u"write");
    walk::refuseAnotherUsers(target, u"write", to);
    if (::renameat(source.folder, source.name.constData(), target.folder, target.name.constData()) != 0)
        fail(u"write", to);
}

void remove(const QString &path)
{
    walk::Place place;
    try {
        place = walk::reach(path, u"delete");
    } catch (const Error &error) {
        // What lies in a folder that is not there is gone already.
        if (error.number() == Error::FileNotFound)
            return;
        throw;
    }
    if (::unlinkat(place.folder, place.name.constData(), 0) != 0 && errno != ENOENT)
        fail(u"delete", path);
}

void makeFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(nativeName(path).toStdString(), error);
    if (error)
        throw Error::fromSystem(error.value(), u"create", path);
}

QString makePrivateFolder()
{
    // Not QDir::temp(), which turns into the working folder when the temporary one is missing.
    std::error_code error;
    std::string name = std::filesystem::temp_directory_path(error) / "tarvello-XXXXXX";
    if (error || !::mkdtemp(name.data()))
        throw Error::fromSystem(error ? error.value() : errno, u"create", "a temporary folder");
    return QFile::decodeName(name.c_str());
}

Owner ownerOf(const QString &path)
{
    struct stat status = {};
    // What cannot be looked at is not taken for this user's.
    if (::lstat(nativeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Owner::NoFile : Owner::AnotherUser;
    return status.st_uid == ::geteuid() ? Owner::ThisUser : Owner::AnotherUser;
}

void refuseAnotherUsers(const QString &path, const QString &purpose)
{
    if (ownerOf(path) != Owner::AnotherUser)
        return;
    struct stat status = {};
    const bool isKnown = ::lstat(nativeName(path).constData(), &status) == 0;
    throw Error(Error::PermissionDenied,
                QString("Cannot write %1, %2: it is %3")
                    .arg(path, purpose, walk::anotherUsers(isKnown ? status.st_mode : S_IFREG)));
}

QString openablePath(const QString &path)
{
    try {
        walk::Place place = walk::reach(path, u"open");
        walk::followOwnLinks(place, u"open", path);
        // The engine would wait on a named pipe for good.
        struct stat status = {};
        if (::fstatat(place.folder, place.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
            throw Error::ofLink(u"open", path, "it is " + walk::kindOf(status.st_mode) + ", not a file");
        return place.path();
    } catch (const Error &error) {
        // Beyond a folder that is missing there is no link: the engine tells of it in its own words.
        if (error.number() == Error::FileNotFound || error.number() == Error::PathNotFound)
            return path;
        throw;
    }
}

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

bool folderExists(const QString &path)
{
    return QFileInfo(path).isDir();
}

bool deleteFolderTree(const QString &path)
{
    // Cleaning drops a final separator, which would make the system look through a link.
    const QString folder = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(folder) || QDir(folder).isRoot() || QDir(folder) == QDir::home())
        return false;
    std::error_code error;
    std::filesystem::remove_all(nativeName(folder).toStdString(), error);
    return !error;
}

} // namespace tarvello::files
