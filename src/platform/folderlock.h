#pragma once

#include <QString>

#include <memory>

/// For formats whose files belong together, in a folder that other programs use too.
namespace tarvello {

/// Keeps other processes out of a folder for as long as it lives. It leaves no file, so a crash frees it.
class FolderLock
{
public:
    /// Null when the lock is taken. Throws Error when the folder cannot be opened.
    static std::unique_ptr<FolderLock> tryLock(const QString &folder);

    ~FolderLock();
    Q_DISABLE_COPY_MOVE(FolderLock)

private:
    explicit FolderLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};

/// True when somebody holds a lock on the file, or on a part of it.
bool isFileLocked(const QString &path);

/// Tells whether a file or folder has changed, without reading it. All zero for a missing one.
struct FileStamp
{
    quint64 identity = 0;
    qint64 size = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;

    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &) const = default;
};

} // namespace tarvello
