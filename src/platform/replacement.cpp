#include "platform/error.h"
#include "platform/filecalls.h"
#include "platform/files.h"

#include <QCryptographicHash>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace tarvello::files {

using calls::fail;
using calls::renameAsNew;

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
    walk::refuseAnotherUsers(m_place, u"write", m_path);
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

} // namespace tarvello::files
