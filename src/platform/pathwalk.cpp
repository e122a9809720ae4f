#include "platform/pathwalk.h"

#include "platform/error.h"

#include <QFile>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace tarvello::files {

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

Descriptor::~Descriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

namespace walk {

namespace {

/// A folder on the way: opened for walking on, not for reading, so that one we may only pass through does.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int fileFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.isEmpty() || folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArrayList stepsOf(const QByteArray &path)
{
    QByteArrayList steps = path.split('/');
    steps.removeIf([](const QByteArray &step) { return step.isEmpty() || step == "."; });
    return steps;
}

/// The system's open(), refusing every link on the way, the name's own too: then it fails with ELOOP.
int openWithoutLinks(const QByteArray &path, int flags)
{
    open_how how = {};
    how.flags = quint64(flags);
    how.mode = (flags & O_CREAT) ? 0666 : 0;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return int(::syscall(SYS_openat2, AT_FDCWD, path.constData(), &how, sizeof how));
}

/// Whether a failed openWithoutLinks() calls for the walk: a link is on the way, or the system (or a filter
/// of its calls) lacks the call.
bool needsWalk(int code)
{
    return code == ELOOP || code == ENOSYS || code == EPERM;
}

/// Whether what `owner` has in the folder may have been left there by anyone, for the program to write or
/// follow: in a sticky folder that others may write, all that is neither this user's nor the folder owner's.
/// A folder that cannot be looked at counts as such.
bool isAnotherUsers(uid_t owner, int folder)
{
    if (owner == ::geteuid())
        return false;
    struct stat status = {};
    if (::fstatat(folder, "", &status, AT_EMPTY_PATH) != 0)
        return true;
    const bool isShared = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
    return isShared && owner != status.st_uid;
}

/// As the system decides in sticky shared folders: there, only the links of this user, root and the folder's
/// owner are followed, since another user's could have the program read or write any file that it may. As a
/// file's own name, another user's link is followed nowhere.
bool mayFollow(const struct stat &link, int folder, bool isOwnName)
{
    if (link.st_uid == ::geteuid() || link.st_uid == 0)
        return true;
    return !isOwnName && !isAnotherUsers(link.st_uid, folder);
}

bool writes(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY;
}

Error ofAnotherUsers(unsigned mode, QStringView action, const QString &shownPath)
{
    return Error::ofLink(action, shownPath, "it is " + anotherUsers(mode));
}

Error notAFile(unsigned mode, QStringView action, const QString &shownPath)
{
    return Error::ofLink(action, shownPath, "it is " + kindOf(mode) + ", not a file");
}

/// Takes only a regular file: a named pipe or a device could block the run or do what a file never does.
/// To be written, it must not be another user's in `folder`.
int onlyRegular(int descriptor, int flags, int folder, QStringView action, const QString &shownPath)
{
    struct stat status = {};
    const bool isKnown = ::fstat(descriptor, &status) == 0;
    const int reason = errno;
    if (isKnown && S_ISREG(status.st_mode) && !(writes(flags) && isAnotherUsers(status.st_uid, folder)))
        return descriptor;
    ::close(descriptor);
    if (!isKnown)
        throw Error::fromSystem(reason, action, shownPath);
    if (!S_ISREG(status.st_mode))
        throw notAFile(status.st_mode, action, shownPath);
    throw ofAnotherUsers(status.st_mode, action, shownPath);
}

/// A folder opened for writing fails before it can be looked at, and is named as onlyRegular() names it.
[[noreturn]] void failToOpen(int reason, QStringView action, const QString &shownPath)
{
    if (reason == EISDIR)
        throw notAFile(S_IFDIR, action, shownPath);
    throw Error::fromSystem(reason, action, shownPath);
}

/// Whether an open file is this user's, or cannot be looked at.
bool isOwn(int descriptor)
{
    struct stat status = {};
    return ::fstat(descriptor, &status) != 0 || status.st_uid == ::geteuid();
}

/// Walks a place on through the steps of a path, deciding each link where it is met.
class Walk
{
public:
    Walk(Place &place, QStringView action, const QString &shownPath, bool isFolder = false)
        : m_place(place)
        , m_action(action)
        , m_shownPath(shownPath)
        , m_isFolder(isFolder)
    {}

    /// Walks into each of the path's folders, and into its last name too when `intoLast`, which leaves the
    /// place's name empty.
    void through(const QByteArray &path, bool intoLast)
    {
        if (path.startsWith('/'))
            startAtRoot();
        putFirst(path);
        walkRest(intoLast);
    }

    /// True when the place's name is a link, whose status is then in `link`.
    bool nameIsLink(struct stat &link) const
    {
        return ::fstatat(m_place.folder, m_place.name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0
               && S_ISLNK(link.st_mode);
    }

    /// Follows the link that is the place's name, under the stricter rule of a name.
    void followName(const struct stat &link)
    {
        const QByteArray name = std::exchange(m_place.name, {});
        follow(name, link, true);
        walkRest(false);
    }

private:
    void walkRest(bool intoLast)
    {
        while (!m_rest.isEmpty()) {
            QByteArray step = m_rest.takeFirst();
            if (m_rest.isEmpty() && !intoLast) {
                m_place.name = std::move(step);
                return;
            }
            enter(step);
        }
        m_place.name.clear();
    }

    void enter(const QByteArray &step)
    {
        if (step == "..") {
            moveTo(::openat(m_place.folder, "..", folderFlags));
            // What is reached holds no link, so its parent is what the system would take.
            QByteArray &reached = m_place.folderPath;
            const qsizetype slash = reached.lastIndexOf('/');
            if (reached.isEmpty() || reached == ".." || reached.endsWith("/.."))
                reached = joined(reached, step);
            else if (reached != "/")
                reached = slash < 0 ? QByteArray() : reached.first(std::max<qsizetype>(slash, 1));
            return;
        }
        const int next = ::openat(m_place.folder, step.constData(), folderFlags);
        if (next >= 0) {
            moveTo(next);
            m_place.folderPath = joined(m_place.folderPath, step);
            return;
        }
        const int reason = errno;
        struct stat link = {};
        if ((reason != ENOTDIR && reason != ELOOP)
            || ::fstatat(m_place.folder, step.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISLNK(link.st_mode))
            fail(reason);
        follow(step, link, false);
    }

    /// Puts the steps of the link's target before the rest of the walk.
    void follow(const QByteArray &name, const struct stat &link, bool isOwnName)
    {
        if (!mayFollow(link, m_place.folder, isOwnName)) {
            throw Error::ofLink(m_action, m_shownPath,
                                isOwnName && m_links == 0
                                    ? QString("it is another user's link")
                                    : QFile::decodeName(joined(m_place.folderPath, name))
                                          + " is another user's link");
        }
        if (++m_links > 40)
            fail(ELOOP);
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(m_place.folder, name.constData(), target.data(), target.size());
        if (length < 0)
            fail(errno);
        target.truncate(length);
        if (target.startsWith('/'))
            startAtRoot();
        putFirst(target);
    }

    void startAtRoot()
    {
        moveTo(::open("/", folderFlags));
        m_place.folderPath = "/";
    }

    void moveTo(int folder)
    {
        if (folder < 0)
            fail(errno);
        m_place.held.emplace(folder);
        m_place.folder = folder;
    }

    void putFirst(const QByteArray &path) { m_rest = stepsOf(path) + m_rest; }

    [[noreturn]] void fail(int reason) const
    {
        if (m_isFolder)
            throw Error::fromFolder(reason, m_action, m_shownPath);
        throw Error::fromSystem(reason, m_action, m_shownPath);
    }

    Place &m_place;
    QStringView m_action;
    const QString &m_shownPath;
    bool m_isFolder;
    QByteArrayList m_rest; ///< the steps still to walk
    int m_links = 0;
};

} // namespace

QString Place::path() const
{
    return QFile::decodeName(joined(folderPath, name));
}

Place reach(const QString &path, QStringView action)
{
    const QByteArray native = QFile::encodeName(path);
    Place place{.folder = AT_FDCWD};
    const QByteArrayList steps = stepsOf(native);
    if (!steps.isEmpty() && (steps.size() > 1 || native.startsWith('/'))) {
        // The folder in one call, when no link is on the way.
        const qsizetype nameStart = native.lastIndexOf(steps.last());
        const QByteArray folder = native.first(nameStart).isEmpty() ? "." : native.first(nameStart);
        if (const int descriptor = openWithoutLinks(folder, folderFlags); descriptor >= 0) {
            place.held.emplace(descriptor);
            place.folder = descriptor;
            place.folderPath = native.first(nameStart);
            place.name = steps.last();
            return place;
        } else if (!needsWalk(errno)) {
            throw Error::fromSystem(errno, action, path);
        }
    }
    Walk(place, action, path).through(native, false);
    return place;
}

Place placeIn(const Folder &folder, const QString &name)
{
    return {.folder = folder.descriptor(),
            .folderPath = QFile::encodeName(folder.path()),
            .name = QFile::encodeName(name)};
}

void followOwnLinks(Place &place, QStringView action, const QString &shownPath)
{
    // The place is kept until the links are known to lead to something.
    Place followed{.folder = place.folder, .folderPath = place.folderPath, .name = place.name};
    Walk walk(followed, action, shownPath);
    struct stat link = {};
    if (!walk.nameIsLink(link))
        return;
    try {
        do {
            walk.followName(link);
        } while (walk.nameIsLink(link));
    } catch (const Error &error) {
        if (error.number() != Error::FileNotFound && error.number() != Error::PathNotFound)
            throw;
        return;
    }
    struct stat status = {};
    if (::fstatat(followed.folder, followed.name.constData(), &status, 0) != 0)
        return;
    if (followed.held) {
        place = std::move(followed);
    } else {
        place.folderPath = std::move(followed.folderPath);
        place.name = std::move(followed.name);
    }
}

int open(Place &place, int flags, OwnLink ownLink, QStringView action, const QString &shownPath)
{
    Walk walk(place, action, shownPath);
    for (;;) {
        const int descriptor = ::openat(place.folder, place.name.constData(), flags | fileFlags, 0666);
        if (descriptor >= 0)
            return onlyRegular(descriptor, flags, place.folder, action, shownPath);
        const int reason = errno;
        struct stat link = {};
        if (reason != ELOOP || ownLink != OwnLink::Followed || !walk.nameIsLink(link))
            failToOpen(reason, action, shownPath);
        walk.followName(link);
    }
}

int open(const QString &path, int flags, OwnLink ownLink, QStringView action)
{
    const int descriptor = openWithoutLinks(QFile::encodeName(path), flags | fileFlags);
    if (descriptor >= 0) {
        if (!writes(flags) || isOwn(descriptor))
            return onlyRegular(descriptor, O_RDONLY, AT_FDCWD, action, path);
        // Another user's file may be written only by the rule of its folder, which the one call leaves
        // unknown.
        ::close(descriptor);
    } else if (!needsWalk(errno)) {
        failToOpen(errno, action, path);
    }
    Place place = reach(path, action);
    return open(place, flags, ownLink, action, path);
}

void refuseAnotherUsers(const Place &place, QStringView action, const QString &shownPath)
{
    struct stat status = {};
    if (::fstatat(place.folder, place.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && isAnotherUsers(status.st_uid, place.folder))
        throw ofAnotherUsers(status.st_mode, action, shownPath);
}

QString kindOf(unsigned mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return S_ISLNK(mode) ? QString("a link") : QString("no plain file");
}

QString anotherUsers(unsigned mode)
{
    // "a named pipe" becomes "another user's named pipe".
    return "another user's " + (S_ISREG(mode) ? QString("file") : kindOf(mode).section(u' ', 1));
}

} // namespace walk

Folder::Folder(const QString &path) : m_path(path)
{
    constexpr QStringView action = u"open the folder";
    const QByteArray native = QFile::encodeName(path);
    int descriptor = walk::openWithoutLinks(native.isEmpty() ? "." : native, walk::folderFlags);
    if (descriptor < 0) {
        if (!walk::needsWalk(errno))
            throw Error::fromFolder(errno, action, path);
        walk::Place place{.folder = AT_FDCWD};
        walk::Walk(place, action, path, true).through(native, true);
        descriptor = place.held ? place.held->release() : ::open(".", walk::folderFlags);
        if (descriptor < 0)
            throw Error::fromFolder(errno, action, path);
    }
    m_descriptor = Descriptor(descriptor);
}

QString Folder::pathOf(const QString &name) const
{
    return m_path.isEmpty() || m_path.endsWith(u'/') ? m_path + name : m_path + u'/' + name;
}

} // namespace tarvello::files
