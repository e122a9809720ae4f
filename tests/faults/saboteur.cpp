#include "faults/saboteur.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <filesystem>

namespace tarvello::test {

using Operation = Saboteur::Operation;

namespace {

thread_local Saboteur *active = nullptr;

std::string pathOf(int descriptor)
{
    std::error_code ignored;
    return active ? std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), ignored)
                  : "";
}

bool isRefused(Operation operation, const std::string &path, size_t *size = nullptr)
{
    const int error = active ? active->judge(operation, path, size) : 0;
    if (error != 0)
        errno = error;
    return error != 0;
}

} // namespace

Saboteur::Saboteur(const QString &folder, Mishap mishap, int turn)
    : m_folder(QDir(folder).canonicalPath().toStdString())
    , m_mishap(mishap)
    , m_turn(turn)
{
    active = this;
}

Saboteur::~Saboteur()
{
    active = nullptr;
}

bool Saboteur::canBefall(Operation operation) const
{
    switch (m_mishap) {
    case Mishap::DiskFull:
        return operation == Operation::Create || operation == Operation::Extend;
    case Mishap::NoPermission:
        return true;
    case Mishap::ShortWrite:
        return operation == Operation::Overwrite || operation == Operation::Extend;
    case Mishap::Kill:
        return operation != Operation::Read && operation != Operation::OpenToWrite;
    case Mishap::ReadOnlyDisk:
        return operation != Operation::Read;
    }
    Q_UNREACHABLE();
}

int Saboteur::judge(Operation operation, const std::string &path, size_t *size)
{
    if (!path.starts_with(m_folder) || !canBefall(operation))
        return 0;
    if (++m_count < m_turn || m_turn == 0)
        return 0;
    if (m_mishap == Mishap::ReadOnlyDisk) {
        if (m_count == m_turn)
            m_victim = path;
        return EROFS;
    }
    if (m_count > m_turn) {
        const bool isTheRest = m_mishap == Mishap::ShortWrite && m_count == m_turn + 1;
        return m_mishap == Mishap::DiskFull || isTheRest ? ENOSPC : 0;
    }

    m_victim = path;
    if (m_mishap == Mishap::Kill)
        std::raise(SIGKILL);
    if (m_mishap != Mishap::ShortWrite)
        return m_mishap == Mishap::DiskFull ? ENOSPC : EACCES;
    *size = (*size + 1) / 2;
    return 0;
}

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    const bool creates = (flags & O_CREAT) && ::access(path, F_OK) != 0;
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    return isRefused(creates  ? Operation::Create
                     : writes ? Operation::OpenToWrite
                              : Operation::Read,
                     path)
               ? -1
               : int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

ssize_t pread(int file, void *bytes, size_t size, off_t offset)
{
    return isRefused(Operation::Read, pathOf(file)) ? -1 : ::syscall(SYS_pread64, file, bytes, size, offset);
}

ssize_t pwrite(int file, const void *bytes, size_t size, off_t offset)
{
    struct stat status = {};
    const bool extends = ::fstat(file, &status) == 0 && offset + off_t(size) > status.st_size;
    return isRefused(extends ? Operation::Extend : Operation::Overwrite, pathOf(file), &size)
               ? -1
               : ::syscall(SYS_pwrite64, file, bytes, size, offset);
}

int ftruncate(int file, off_t size) noexcept
{
    return isRefused(Operation::Change, pathOf(file)) ? -1 : int(::syscall(SYS_ftruncate, file, size));
}

/// Does not wait for the disk, which makes no difference unless the power fails.
int fdatasync(int file)
{
    return isRefused(Operation::Change, pathOf(file)) ? -1 : 0;
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags) noexcept
{
    return isRefused(Operation::Change, to)
               ? -1
               : int(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

int rename(const char *from, const char *to) noexcept
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int unlink(const char *path) noexcept
{
    return isRefused(Operation::Change, path) ? -1 : ::unlinkat(AT_FDCWD, path, 0);
}

int chmod(const char *path, mode_t mode) noexcept
{
    return isRefused(Operation::Change, path) ? -1 : int(::syscall(SYS_fchmodat, AT_FDCWD, path, mode));
}

// The database engine calls them by these names.
[[gnu::alias("open")]] int open64(const char *, int, ...);
[[gnu::alias("pread")]] ssize_t pread64(int, void *, size_t, off_t);
[[gnu::alias("pwrite")]] ssize_t pwrite64(int, const void *, size_t, off_t);
[[gnu::alias("ftruncate")]] int ftruncate64(int, off_t) noexcept;

} // extern "C"

} // namespace tarvello::test
