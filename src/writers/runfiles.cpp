#include "writers/runfiles.h"

#include "platform/files.h"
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

void RunFiles::clearLeftoverDrafts(const QString &folder)
{
    if (m_clearedFolders.insert(paths::withSeparator(folder)).second)
        files::clearLeftoverDrafts(folder);
}

void RunFiles::continueFilesOf(const RunFiles &earlier)
{
    m_sharedFiles = earlier.m_sharedFiles;
    std::erase_if(m_sharedFiles, [](const auto &entry) { return !files::fileExists(entry.second); });
}

} // namespace tarvello
