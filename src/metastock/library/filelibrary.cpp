#include "metastock/library/filelibrary.h"

#include "metastock/library/securityfolder.h"
#include "platform/files.h"

#include <QDir>

namespace tarvello::metastock {

namespace {

void requireFullPath(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        throw Error(Error::PathNotFound, QString("\"%1\" is not the full path of a folder").arg(path));
}

} // namespace

bool FileLibrary::isMetaStockFolder(const QString &path)
{
    if (!files::folderExists(path))
        return false;
    const FolderListing listing(path);
    return std::ranges::any_of(Catalog::indexPaths(listing),
                               [](const QString &index) { return QFileInfo::exists(index); });
}

void FileLibrary::createFolder(const QString &path)
{
    requireFullPath(path);
    files::makeFolder(path);
}

std::shared_ptr<MetaStockWriter> FileLibrary::openFolder(const QString &path)
{
    requireFullPath(path);
    const QString canonicalPath = QDir(path).canonicalPath();
    if (canonicalPath.isEmpty())
        throw Error::fromFolder(ENOENT, u"open the folder", path);

    std::erase_if(m_openFolders, [](const auto &open) { return open.second.expired(); });
    std::shared_ptr<MetaStockWriter> folder = m_openFolders[canonicalPath].lock();
    if (!folder)
        m_openFolders[canonicalPath] = folder = std::make_shared<SecurityFolder>(path);
    return folder;
}

} // namespace tarvello::metastock
