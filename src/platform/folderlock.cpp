#include "platform/folderlock.h"

#include "platform/error.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarvello {

namespace {

/// Any other failure means a file system without locks, which is no reason to refuse the file.
bool takeLock(int descriptor)
{
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

} // namespace

std::unique_ptr<FolderLock> FolderLock::tryLock(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        throw Error::fromFolder(errno, u"open the folder", folder);
    std::unique_ptr<FolderLock> lock(new FolderLock(descriptor));
    return takeLock(descriptor) ? std::move(lock) : nullptr;
}

FolderLock::~FolderLock()
{
    ::close(m_descriptor);
}

bool isFileLocked(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // The locks of Windows programs, under Wine or through a file server, are of this second kind.
    struct flock range = {.l_type = F_WRLCK, .l_whence = SEEK_SET};
    const bool locked =
        !takeLock(descriptor) || (::fcntl(descriptor, F_GETLK, &range) == 0 && range.l_type != F_UNLCK);
    ::close(descriptor);
    return locked;
}

FileStamp FileStamp::of(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_ino, status.st_size, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
}

} // namespace tarvello
