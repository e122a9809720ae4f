#pragma once

#include "platform/pathwalk.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

/// Every file that the program writes goes through here. A failure throws Error and leaves the file as it
/// was: a rewrite is synced beside the file and renamed over it, and an append that falls short is cut back.
/// A link is followed only when it is this user's or root's, or, among the folders of a path, as the system
/// does in sticky shared folders, where another user's file is read but neither written nor renamed over.
/// Only a regular file is opened, and never waited for: a named pipe or a device is refused by name, as such
/// a link is.
namespace tarvello::files {

/// An open file.
class File
{
public:
    static File openForReading(const QString &path);
    static File openForReading(const Folder &folder, const QString &name);

    /// How long an open waits for the lock of another writer, who holds it only while it writes.
    static constexpr std::chrono::milliseconds lockWait{3000};

    /// Opens an existing file for reading and writing, and holds its lock.
    static File openForUpdate(const QString &path, std::chrono::milliseconds wait = lockWait);
    static File openForUpdate(const Folder &folder, const QString &name);

    /// As openForUpdate(), but a missing file is created.
    static File openOrCreate(const QString &path);

    /// Creates a file that must not exist yet, and holds its lock.
    static File create(const QString &path);

    /// As openOrCreate(), but without a value instead of an error when the lock is taken.
    static std::optional<File> tryLock(const QString &path);

    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    ~File();

    const QString &path() const { return m_path; }
    qint64 size() const;

    /// Reads `length` bytes; fewer only at the end of the file.
    QByteArray read(qint64 offset, qint64 length) const;
    QByteArray readAll() const { return read(0, size()); }

    /// Adds all of `bytes` to the end, or nothing.
    void append(QByteArrayView bytes);

    /// Writes in place, which is not atomic: only for formats that order their writes themselves.
    void writeAt(qint64 offset, QByteArrayView bytes);

    void sync();

private:
    friend class Replacement;

    File(const QString &path, int flags);
    File(walk::Place &place, int flags);
    bool takeLock();
    void lock(std::chrono::milliseconds wait = lockWait);

    QString m_path;
    int m_descriptor = -1;
};

/// Whether a new file is to wait for the disk: without, it is whole or missing after a kill, but may be empty
/// after a power cut.
enum class Sync { Yes, No };

/// New content for a file, written piece by piece. The file changes only at commit(), and all at once.
class Replacement
{
public:
    explicit Replacement(const QString &path);
    /// For a file in a folder that outlives the replacement.
    Replacement(const Folder &folder, const QString &name);
    ~Replacement();
    Q_DISABLE_COPY_MOVE(Replacement)

    void write(QByteArrayView bytes);
    void writeContentOf(const QString &source);

    /// Where the content lies until it is committed.
    const QString &draftPath() const { return m_draft.path(); }

    /// Puts the content in the file's place. An existing file passes on its permissions.
    void commit();

    /// As commit(), but fails if the file exists.
    void commitAsNew(Sync sync = Sync::Yes);

private:
    friend void clearLeftoverDrafts(const QString &folder);

    explicit Replacement(walk::Place place);
    File createDraft();
    /// The draft of that name in the folder, when it is this user's and no other writer holds it.
    static std::optional<File> claimDraft(const walk::Place &folder, const QByteArray &name);

    /// Runs a step on the draft, whose failure names the file instead.
    void onDraft(const std::function<void()> &step);

    /// The folder of the file and the drafts, and the file's name in it.
    walk::Place m_place;
    QString m_path;
    QByteArray m_draftName;
    File m_draft;
    bool m_committed = false;
};

QByteArray read(const QString &path);

/// Creates or replaces a file, atomically.
void replace(const QString &path, QByteArrayView bytes);
void replace(const Folder &folder, const QString &name, QByteArrayView bytes);

/// Creates a file that must not exist yet. It appears whole or not at all.
void create(const QString &path, QByteArrayView bytes, Sync sync = Sync::Yes);
void create(const Folder &folder, const QString &name, QByteArrayView bytes, Sync sync = Sync::Yes);

/// Appends to a file, which is created when it is missing.
void append(const QString &path, QByteArrayView bytes);

/// Renames a file; fails rather than overwrite another.
void rename(const QString &from, const QString &to);

/// Renames a finished, synced file over another one.
void renameOver(const QString &from, const QString &to);

/// Deletes the drafts in a folder that this user's writers left when they were killed.
void clearLeftoverDrafts(const QString &folder);

/// Deletes a file. A missing one is no error.
void remove(const QString &path);

/// Creates a folder and the folders above it.
void makeFolder(const QString &path);

/// Creates a new temporary folder that only this user can enter, and returns its path. It is not cleared
/// away.
QString makePrivateFolder();

/// Whose a file is. A link counts as itself, not as what it leads to.
enum class Owner { NoFile, ThisUser, AnotherUser };
Owner ownerOf(const QString &path);

/// Refuses, in the words of a write, a name that another user's file, link, pipe, device or folder has taken:
/// for the notes that each user keeps under a name of their own, in a folder that all may write. The words
/// say what it is, and `purpose` what the note is for ("the note of ..."), since its name is no name that the
/// user knows. Throws Error.
void refuseAnotherUsers(const QString &path, const QString &purpose);

/// Where a path leads by the links that may be followed, for a library that opens a file by its name, such
/// as the database's engine. Throws Error, in the words of an open, at a link that may not be followed and at
/// what is there but no regular file.
QString openablePath(const QString &path);

/// True for a file, not a folder, that can be opened for reading.
bool fileExists(const QString &path);
bool folderExists(const QString &path);

/// Deletes a folder with all that is in it, following no symbolic link. Refuses a relative path, the root
/// and the home folder. True when the folder is gone.
bool deleteFolderTree(const QString &path);

} // namespace tarvello::files
