#include "platform/files.h"

#include "platform/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace tarvello::files {

namespace {

[[noreturn]] void fail(QStringView action, const QString &path)
{
    throw Error::fromSystem(errno, action, path);
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

/// False, with errno set, when it falls short.
bool writeAll(int descriptor, qint64 offset, QByteArrayView bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done, offset + done);
        if (count >= 0)
            done += count;
        else if (errno != EINTR)
            return false;
    }
    return true;
}

/// What an open is for, in the words of its failure.
QStringView actionOf(int folder, const QByteArray &name, int flags)
{
    if ((flags & O_CREAT) && ::faccessat(folder, name.constData(), F_OK, 0) != 0)
        return u"create";
    return (flags & O_ACCMODE) == O_RDONLY ? u"open" : u"write";
}

QStringView actionOf(const QString &path, int flags)
{
    return actionOf(AT_FDCWD, nativeName(path), flags);
}

walk::OwnLink ownLinkOf(int flags)
{
    return (flags & O_NOFOLLOW) ? walk::OwnLink::Kept : walk::OwnLink::Followed;
}

/// Renames without replacing: a file of the new name stays, and the rename fails.
void renameAsNew(const walk::Place &from, const walk::Place &to, const QString &shownTo)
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

} // namespace

File::File(const QString &path, int flags) : m_path(path)
{
    // The words of a failure cost a look of their own, which a success does without.
    try {
        m_descriptor = walk::open(path, flags, ownLinkOf(flags), u"open");
    } catch (const Error &error) {
        throw error.about(actionOf(path, flags), path);
    }
}

File::File(walk::Place &place, int flags) : m_path(place.path())
{
    try {
        m_descriptor = walk::open(place, flags, ownLinkOf(flags), u"open", m_path);
    } catch (const Error &error) {
        throw error.about(actionOf(place.folder, place.name, flags), m_path);
    }
}

File File::openForReading(const QString &path)
{
    return {path, O_RDONLY};
}

File File::openForReading(const Folder &folder, const QString &name)
{
    walk::Place place = walk::placeIn(folder, name);
    return {place, O_RDONLY};
}

File File::openForUpdate(const QString &path, std::chrono::milliseconds wait)
{
    File file(path, O_RDWR);
    file.lock(wait);
    return file;
}

File File::openForUpdate(const Folder &folder, const QString &name)
{
    walk::Place place = walk::placeIn(folder, name);
    File file(place, O_RDWR);
    file.lock();
    return file;
}

File File::openOrCreate(const QString &path)
{
    File file(path, O_RDWR | O_CREAT);
    file.lock();
    return file;
}

File File::create(const QString &path)
{
    File file(path, O_RDWR | O_CREAT | O_EXCL);
    file.lock();
    return file;
}

std::optional<File> File::tryLock(const QString &path)
{
    File file(path, O_RDWR | O_CREAT);
    return file.takeLock() ? std::optional(std::move(file)) : std::nullopt;
}

File::File(File &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
{}

File &File::operator=(File &&other) noexcept
{
    std::swap(m_path, other.m_path);
    std::swap(m_descriptor, other.m_descriptor);
    return *this;
}

File::~File()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool File::takeLock()
{
    // Any other failure means a file system without locks, which is no reason to refuse the file.
    return ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

void File::lock(std::chrono::milliseconds wait)
{
    // Its holder, such as another copy of the program, lets go as soon as it has written.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!takeLock()) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw Error::fromSystem(EBUSY, u"open", m_path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

qint64 File::size() const
{
    struct stat status = {};
    if (::fstat(m_descriptor, &status) != 0)
        fail(u"read", m_path);
    return status.st_size;
}

QByteArray File::read(qint64 offset, qint64 length) const
{
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t count = ::pread(m_descriptor, bytes.data() + done, length - done, offset + done);
        if (count == 0)
            break;
        if (count > 0)
            done += count;
        else if (errno != EINTR)
            fail(u"read", m_path);
    }
    bytes.truncate(done);
    return bytes;
}

void File::writeAt(qint64 offset, QByteArrayView bytes)
{
    const QByteArray former = read(offset, bytes.size());
    if (writeAll(m_descriptor, offset, bytes))
        return;
    const int reason = errno;
    writeAll(m_descriptor, offset, former);
    throw Error::fromSystem(reason, u"write", m_path);
}

void File::append(QByteArrayView bytes)
{
    const qint64 end = size();
    if (writeAll(m_descriptor, end, bytes))
        return;
    const int reason = errno;
    std::ignore = ::ftruncate(m_descriptor, end);
    throw Error::fromSystem(reason, u"write", m_path);
}

void File::sync()
{
    if (::fdatasync(m_descriptor) != 0)
        fail(u"write", m_path);
}

namespace {

constexpr QLatin1StringView draftPrefix(".tarvello-");
constexpr QLatin1StringView draftSuffix(".tmp");

bool isDraftName(QStringView name)
{
    return name.startsWith(draftPrefix) && name.endsWith(draftSuffix);
}

/// Deletes a draft while it holds its lock, so that no writer can take it up in between.
void removeClaimed(const walk::Place &folder, const QByteArray &draft)
{
    ::unlinkat(folder.folder, draft.constData(), 0);
}

bool isThere(const walk::Place &folder, const QByteArray &name)
{
    return ::faccessat(folder.folder, name.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

/// The place of the file that a link of this user's or root's leads to, so that the link stays a link.
walk::Place withOwnLinksFollowed(walk::Place place)
{
    walk::followOwnLinks(place, u"write", place.path());
    return place;
}

} // namespace

Replacement::Replacement(const QString &path) : Replacement(walk::reach(path, u"write")) {}

Replacement::Replacement(const Folder &folder, const QString &name) : Replacement(walk::placeIn(folder, name))
{}

Replacement::Replacement(walk::Place place)
    : m_place(withOwnLinksFollowed(std::move(place)))
    , m_path(m_place.path())
    , m_draft(createDraft())
{
    struct stat status = {};
    if (::fstatat(m_place.folder, m_place.name.constData(), &status, 0) == 0)
        ::fchmod(m_draft.m_descriptor, status.st_mode & 0777);
}

/// A writer holds its draft's lock from start to end, and another writer of the same file takes the next free
/// name. The names depend only on the file's, so a later rewrite clears away what a crash left.
File Replacement::createDraft()
{
    const QByteArray hash = QCryptographicHash::hash(m_place.name, QCryptographicHash::Sha1);
    const QByteArray stem = draftPrefix.latin1() + hash.first(8).toHex();
    const auto draftName = [&stem](int writer) {
        return stem + (writer == 1 ? QByteArray() : '-' + QByteArray::number(writer)) + draftSuffix.latin1();
    };
    for (int writer = 1;; ++writer) {
        const QByteArray draft = draftName(writer);
        try {
            std::optional<File> file = claimDraft(m_place, draft);
            if (!file)
                continue;
            if (::ftruncate(file->m_descriptor, 0) != 0)
                fail(u"create", file->path());
            // What writers that crashed beside another one left behind.
            for (int other = writer + 1; isThere(m_place, draftName(other)); ++other) {
                try {
                    if (const std::optional<File> stale = claimDraft(m_place, draftName(other)))
                        removeClaimed(m_place, draftName(other));
                } catch (const Error &) {
                    // It is only left over, and in nobody's way.
                }
            }
            m_draftName = draft;
            return std::move(*file);
        } catch (const Error &error) {
            // The draft is hidden, and no name that the user knows.
            throw error.about(isThere(m_place, m_place.name) ? u"write" : u"create", m_path);
        }
    }
}

std::optional<File> Replacement::claimDraft(const walk::Place &folder, const QByteArray &name)
{
    // A draft that is there may be another user's, whom it is left to, or a link to somebody else's file.
    constexpr int flags = O_RDWR | O_NOFOLLOW;
    walk::Place place{.folder = folder.folder, .folderPath = folder.folderPath, .name = name};
    std::optional<File> file;
    bool isLeftOver = false;
    try {
        file.emplace(File(place, flags | O_CREAT | O_EXCL));
    } catch (const Error &error) {
        if (error.number() != Error::FileExists)
            throw;
        try {
            file.emplace(File(place, flags));
            isLeftOver = true;
        } catch (const Error &) {
            return std::nullopt;
        }
    }
    // Its holder may have committed or removed it between the open and the lock.
    struct stat opened = {};
    struct stat named = {};
    if (!file->takeLock() || ::fstat(file->m_descriptor, &opened) != 0
        || (isLeftOver && opened.st_uid != ::geteuid())
        || ::fstatat(folder.folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev)
        return std::nullopt;
    return file;
}

void Replacement::onDraft(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Error &error) {
        // The draft is hidden, and no name that the user knows.
        throw Error(error.number(), QString(error.description()).replace(draftPath(), m_path));
    }
}

Replacement::~Replacement()
{
    if (!m_committed)
        ::unlinkat(m_place.folder, m_draftName.constData(), 0);
}

void Replacement::write(QByteArrayView bytes)
{
    onDraft([&] { m_draft.append(bytes); });
}

void Replacement::writeContentOf(const QString &source)
{
    constexpr qint64 blockSize = 1 << 20;
    const File file = File::openForReading(source);
    for (qint64 offset = 0, size = file.size(); offset < size; offset += blockSize)
        write(file.read(offset, std::min(blockSize, size - offset)));
}

void Replacement::commit()
{
    onDraft([this] { m_draft.sync(); });
    if (::renameat(m_place.folder, m_draftName.constData(), m_place.folder, m_place.name.constData()) != 0)
        fail(u"write", m_path);
    m_committed = true;
}

void Replacement::commitAsNew(Sync sync)
{
    if (sync == Sync::Yes)
        onDraft([this] { m_draft.sync(); });
    renameAsNew({.folder = m_place.folder, .name = m_draftName}, m_place, m_path);
    m_committed = true;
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
    if (::renameat(source.folder, source.name.constData(), target.folder, target.name.constData()) != 0)
        fail(u"write", to);
}

void clearLeftoverDrafts(const QString &folder)
{
    std::optional<Folder> opened;
    try {
        opened.emplace(folder);
    } catch (const Error &) {
        return;
    }
    const int listed = ::openat(opened->descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(listed < 0 ? nullptr : ::fdopendir(listed),
                                                       ::closedir);
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const walk::Place place = walk::placeIn(*opened, {});
    QByteArrayList drafts;
    while (const dirent *entry = ::readdir(entries.get())) {
        if (isDraftName(QFile::decodeName(entry->d_name)))
            drafts += entry->d_name;
    }
    for (const QByteArray &draft : std::as_const(drafts)) {
        try {
            if (const std::optional<File> file = Replacement::claimDraft(place, draft))
                removeClaimed(place, draft);
        } catch (const Error &) {
            // Then it stays where it is in nobody's way, as before.
        }
    }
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
    // "a named pipe" becomes "another user's named pipe".
    const QString kind =
        isKnown && !S_ISREG(status.st_mode) ? walk::kindOf(status.st_mode).section(u' ', 1) : QString("file");
    throw Error(Error::PermissionDenied,
                QString("Cannot write %1, %2: it is another user's %3").arg(path, purpose, kind));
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
