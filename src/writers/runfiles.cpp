#include "writers/runfiles.h"

#include "platform/paths.h"

namespace tarvello {

FolderListing &RunFiles::listing(const QString &folder)
{
    return m_listings.try_emplace(paths::withSeparator(folder), folder).first->second;
}

QString &RunFiles::sharedFile(ExportFormat format, const QString &folder)
{
    return m_sharedFiles[{format, paths::withSeparator(folder)}];
}

} // namespace tarvello
