#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

/// The walk of a path, folder by folder, each opened relative to the one before. A link is decided where it
/// is met and followed from there, so what was looked at is what gets opened, however the path changes
/// meanwhile.
namespace tarvello::files {

/// An open file descriptor, closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    Descriptor(Descriptor &&other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept;
    ~Descriptor();
    Q_DISABLE_COPY(Descriptor)

    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

/// A folder that was reached once, as the rules of links say. Files opened relative to it lie in that very
/// folder: a run that opens its folder once and each file in it pays one call a file.
class Folder
{
public:
    /// Throws Error when the folder cannot be reached.
    explicit Folder(const QString &path);

    const QString &path() const { return m_path; }
    /// A name in the folder as the user would see it, for messages.
    QString pathOf(const QString &name) const;
    int descriptor() const { return m_descriptor.get(); }

private:
    QString m_path;
    Descriptor m_descriptor;
};

namespace walk {

/// Where a name lies: an open folder and the name in it.
struct Place
{
    /// The folder's descriptor: `held`'s, or a folder's that outlives the place.
    int folder = -1;
    std::optional<Descriptor> held;
    QByteArray folderPath; ///< how the folder was reached, for messages
    QByteArray name;

    QString path() const;
};

/// Whether a link that is the name itself, not one of its folders, is followed: only this user's or root's.
enum class OwnLink { Followed, Kept };

/// The place of a path's last name, with every link among its folders decided. `action` words a failure.
Place reach(const QString &path, QStringView action);

/// The place of a name in an open folder.
Place placeIn(const Folder &folder, const QString &name);

/// Follows the links that are the name itself to where they lead, when the rule allows and something
/// is there; otherwise the place stays.
void followOwnLinks(Place &place, QStringView action, const QString &shownPath);

/// Opens the file at a place, without blocking, and only when it is a regular file. Throws Error about
/// `shownPath`.
int open(Place &place, int flags, OwnLink ownLink, QStringView action, const QString &shownPath);

/// As open(), for a whole path: in one call when no link is on the way.
int open(const QString &path, int flags, OwnLink ownLink, QStringView action);

/// Refuses, in the words of `action`, to replace what lies at a place when it is another user's there: in a
/// sticky folder that others may write, what is neither this user's nor the folder owner's, as the system's
/// `protected_regular` rule has it, since whoever left it could go on to change what the program writes.
/// open() refuses to write such a file in the same words. Throws Error about `shownPath`.
void refuseAnotherUsers(const Place &place, QStringView action, const QString &shownPath);

/// The kind of a file that is not a regular one, as users call it ("a named pipe"); empty for a regular file.
QString kindOf(unsigned mode);

/// Whose and what it is, for a refusal: "another user's file", "another user's named pipe".
QString anotherUsers(unsigned mode);

} // namespace walk

} // namespace tarvello::files
