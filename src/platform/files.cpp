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
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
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

/// As the system decides in sticky shared folders: there, only the links of this user, root and the folder's
/// owner are followed, since another user's could have the program read or write any file that it may. As a
/// file's own name, another user's link is followed nowhere.
bool mayFollow(const struct stat &link, const QByteArray &folder, bool isOwnName)
{
    if (link.st_uid == ::geteuid() || link.st_uid == 0)
        return true;
    struct stat status = {};
    if (isOwnName || ::stat(folder.isEmpty() ? "." : folder.constData(), &status) != 0)
        return false;
    const bool isShared = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
    return !isShared || link.st_uid == status.st_uid;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.isEmpty() || folder.endsWith('/') ? folder + name : folder + '/' + name;
}

/// Where a path leads, link by link: those among its folders, and its own name unless `followsName` is false.
/// Throws Error where a link may not be followed.
QString linkTarget(const QString &path, QStringView action, bool followsName = true)
{
    const QByteArray name = nativeName(path);
    std::deque<QByteArray> rest;
    const auto putFirst = [&rest](const QByteArray &text) {
        QByteArrayList steps = text.split('/');
        steps.removeIf([](const QByteArray &step) { return step.isEmpty() || step == "."; });
        rest.insert(rest.begin(), steps.begin(), steps.end());
    };
    putFirst(name);
    QByteArray reached = name.startsWith('/') ? "/" : "";
    for (int links = 0; !rest.empty();) {
        const QByteArray step = rest.front();
        rest.pop_front();
        if (step == "..") {
            // What is reached holds no link, so its parent is what the system would take.
            const qsizetype slash = reached.lastIndexOf('/');
            if (reached.isEmpty() || reached == ".." || reached.endsWith("/.."))
                reached = joined(reached, step);
            else if (reached != "/")
                reached = slash < 0 ? QByteArray() : reached.first(std::max<qsizetype>(slash, 1));
            continue;
        }
        const QByteArray next = joined(reached, step);
        const bool isOwnName = rest.empty();
        struct stat status = {};
        if (::lstat(next.constData(), &status) != 0) {
            // Nothing lies beyond a name that is missing: the rest is for the system to refuse.
            QByteArray whole = next;
            for (const QByteArray &later : rest)
                whole = joined(whole, later);
            return QFile::decodeName(whole);
        }
        if (!S_ISLNK(status.st_mode) || (isOwnName && !followsName)) {
            reached = next;
            continue;
        }
        if (!mayFollow(status, reached, isOwnName)) {
            throw Error::ofLink(action, path,
                                isOwnName && links == 0
                                    ? QString("it is another user's link")
                                    : QFile::decodeName(next) + " is another user's link");
        }
        if (++links > 40)
            throw Error::fromSystem(ELOOP, action, path);
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(next.constData(), target.data(), target.size());
        if (length < 0)
            fail(action, path);
        target.truncate(length);
        if (target.startsWith('/'))
            reached = "/";
        putFirst(target);
    }
    return QFile::decodeName(reached.isEmpty() ? "." : reached);
}

/// What an open is for, in the words of its failure.
QStringView actionOf(const QString &path, int flags)
{
    if ((flags & O_CREAT) && ::access(nativeName(path).constData(), F_OK) != 0)
        return u"create";
    return (flags & O_ACCMODE) == O_RDONLY ? u"open" : u"write";
}

/// A link's target is what gets replaced, so that the link stays a link.
QString followLink(const QString &path)
{
    const QString target = linkTarget(path, u"write");
    return QFileInfo::exists(target) ? target : path;
}

} // namespace

File::File(const QString &path, int flags) : m_path(path)
{
    // The words of a failure cost a look of their own, which a success does without.
    QString target;
    try {
        target = linkTarget(path, u"open", !(flags & O_NOFOLLOW));
    } catch (const Error &error) {
        throw error.about(actionOf(path, flags), path);
    }
    m_descriptor = ::open(nativeName(target).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_descriptor < 0) {
        const int reason = errno;
        throw Error::fromSystem(reason, actionOf(path, flags), path);
    }
}

File File::openForReading(const QString &path)
{
    return {path, O_RDONLY};
}

File File::openForUpdate(const QString &path, std::chrono::milliseconds wait)
{
    File file(path, O_RDWR);
    file.lock(wait);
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
void removeClaimed(const File &draft)
{
    ::unlink(nativeName(draft.path()).constData());
}

} // namespace

/// A writer holds its draft's lock from start to end, and another writer of the same file takes the next free
/// name. The names depend only on the file's, so a later rewrite clears away what a crash left.
File Replacement::createDraftFor(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray hash = QCryptographicHash::hash(info.fileName().toUtf8(), QCryptographicHash::Sha1);
    const QString stem = info.path() + u'/' + draftPrefix + QString::fromLatin1(hash.first(8).toHex());
    const auto draftName = [&stem](int writer) {
        return stem + (writer == 1 ? QString() : QString("-%1").arg(writer)) + draftSuffix;
    };
    for (int writer = 1;; ++writer) {
        const QString draft = draftName(writer);
        try {
            std::optional<File> file = claimDraft(draft);
            if (!file)
                continue;
            if (::ftruncate(file->m_descriptor, 0) != 0)
                fail(u"create", draft);
            // What writers that crashed beside another one left behind.
            for (int other = writer + 1; fileExists(draftName(other)); ++other) {
                try {
                    if (const std::optional<File> stale = claimDraft(draftName(other)))
                        removeClaimed(*stale);
                } catch (const Error &) {
                    // It is only left over, and in nobody's way.
                }
            }
            return std::move(*file);
        } catch (const Error &error) {
            // The draft is hidden, and no name that the user knows.
            throw error.about(QFileInfo::exists(path) ? u"write" : u"create", path);
        }
    }
}

std::optional<File> Replacement::claimDraft(const QString &draft)
{
    // A draft that is there may be another user's, whom it is left to, or a link to somebody else's file.
    constexpr int flags = O_RDWR | O_NOFOLLOW;
    std::optional<File> file;
    bool isLeftOver = false;
    try {
        file.emplace(File(draft, flags | O_CREAT | O_EXCL));
    } catch (const Error &error) {
        if (error.number() != Error::FileExists)
            throw;
        try {
            file.emplace(File(draft, flags));
            isLeftOver = true;
        } catch (const Error &) {
            return std::nullopt;
        }
    }
    // Its holder may have committed or removed it between the open and the lock.
    struct stat opened = {};
    struct stat named = {};
    if (!file->takeLock() || ::fstat(file->m_descriptor, &opened) != 0
        || (isLeftOver && opened.st_uid != ::geteuid()) || ::stat(nativeName(draft).constData(), &named) != 0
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

Replacement::Replacement(const QString &path) : m_path(followLink(path)), m_draft(createDraftFor(m_path))
{
    struct stat status = {};
    if (::stat(nativeName(m_path).constData(), &status) == 0)
        ::fchmod(m_draft.m_descriptor, status.st_mode & 0777);
}

Replacement::~Replacement()
{
    if (!m_committed)
        ::unlink(nativeName(draftPath()).constData());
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
    renameOver(draftPath(), m_path);
    m_committed = true;
}

void Replacement::commitAsNew(Sync sync)
{
    if (sync == Sync::Yes)
        onDraft([this] { m_draft.sync(); });
    rename(draftPath(), m_path);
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

void create(const QString &path, QByteArrayView bytes, Sync sync)
{
    Replacement replacement(path);
    replacement.write(bytes);
    replacement.commitAsNew(sync);
}

void append(const QString &path, QByteArrayView bytes)
{
    File::openOrCreate(path).append(bytes);
}

void rename(const QString &from, const QString &to)
{
    const QByteArray source = nativeName(linkTarget(from, u"write", false));
    const QByteArray target = nativeName(linkTarget(to, u"create", false));
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL)
        fail(u"create", to);

    // Network file systems do not know the flag.
    if (::access(target.constData(), F_OK) == 0)
        throw Error::fromSystem(EEXIST, u"create", to);
    renameOver(from, to);
}

void renameOver(const QString &from, const QString &to)
{
    const QString source = linkTarget(from, u"write", false);
    if (::rename(nativeName(source).constData(), nativeName(linkTarget(to, u"write", false)).constData())
        != 0)
        fail(u"write", to);
}

void clearLeftoverDrafts(const QString &folder)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(::opendir(nativeName(folder).constData()), ::closedir);
    if (!entries)
        return;
    QStringList drafts;
    while (const dirent *entry = ::readdir(entries.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isDraftName(name))
            drafts += QDir(folder).filePath(name);
    }
    for (const QString &draft : std::as_const(drafts)) {
        try {
            if (const std::optional<File> file = Replacement::claimDraft(draft))
                removeClaimed(*file);
        } catch (const Error &) {
            // Then it stays where it is in nobody's way, as before.
        }
    }
}

void remove(const QString &path)
{
    if (::unlink(nativeName(linkTarget(path, u"delete", false)).constData()) != 0 && errno != ENOENT)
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

QString openablePath(const QString &path)
{
    return linkTarget(path, u"open");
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
