#include "platform/folderlisting.h"

#include "platform/error.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace tarvello {

namespace {

/// A relative folder would scatter files over whatever the current directory happens to be.
QString absolute(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder))
        throw Error(Error::PathNotFound, QString("\"%1\" is not the full path of a folder").arg(folder));
    return folder;
}

} // namespace

FolderListing::FolderListing(const QString &folder)
    : m_folder(paths::withSeparator(folder))
    , m_opened(absolute(folder))
{
    const int listed = ::openat(m_opened.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(listed < 0 ? nullptr : ::fdopendir(listed),
                                                       ::closedir);
    if (!entries) {
        const int reason = errno;
        if (listed >= 0)
            ::close(listed);
        throw Error::fromFolder(reason, u"open the folder", folder);
    }

    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(entries.get());
        if (!entry)
            break;
        add(QFile::decodeName(entry->d_name));
    }
    if (errno != 0)
        throw Error::fromSystem(errno, u"read the folder", folder);
}

bool FolderListing::contains(const QString &name) const
{
    return m_spellings.contains(name.toCaseFolded());
}

QString FolderListing::nameOf(const QString &name) const
{
    // Among files that differ only in case, the exact name wins; the rest must not depend on listing order.
    const auto [first, last] = m_spellings.equal_range(name.toCaseFolded());
    if (first == last || std::find(first, last, name) != last)
        return name;
    return *std::min_element(first, last);
}

QStringList FolderListing::namesStartingWith(const QString &prefix) const
{
    const QString folded = prefix.toCaseFolded();
    QStringList names;
    for (auto each = m_spellings.cbegin(); each != m_spellings.cend(); ++each) {
        if (each.key().startsWith(folded))
            names += *each;
    }
    return names;
}

void FolderListing::add(const QString &name)
{
    m_spellings.insert(name.toCaseFolded(), name);
}

void FolderListing::remove(const QString &name)
{
    m_spellings.remove(name.toCaseFolded(), nameOf(name));
}

} // namespace tarvello
