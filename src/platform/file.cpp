#include "platform/error.h"
#include "platform/filecalls.h"
#include "platform/files.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace tarvello::files {

using calls::fail;

namespace {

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
    return actionOf(AT_FDCWD, QFile::encodeName(path), flags);
}

walk::OwnLink ownLinkOf(int flags)
{
    return (flags & O_NOFOLLOW) ? walk::OwnLink::Kept : walk::OwnLink::Followed;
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

} // namespace tarvello::files
