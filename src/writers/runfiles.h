#pragma once

#include "core/exportformat.h"
#include "platform/folderlisting.h"

#include <map>
#include <set>

namespace tarvello {

/// What the writers of one run know about its folders: their listings while a list is written, and from list
/// to list the files that lists share and the folders cleared of drafts.
class RunFiles
{
public:
    /// Lists a folder the first time that the list asks for it. Throws Error when it cannot.
    FolderListing &listing(const QString &folder);

    /// Lets go of the folders when their list has ended, so that a run holds those of one list at a time,
    /// however many lists it has.
    void closeFolders() { m_listings.clear(); }

    /// The path of the run's one file of this format in this folder; empty until a writer has made it.
    QString &sharedFile(ExportFormat format, const QString &folder);

    /// Clears away, the first time the run writes into a folder, the drafts of writers that were killed
    /// there.
    void clearLeftoverDrafts(const QString &folder);

    /// Takes over the shared files of an earlier run that still exist.
    void continueFilesOf(const RunFiles &earlier);

private:
    std::map<QString, FolderListing> m_listings;
    std::map<std::pair<ExportFormat, QString>, QString> m_sharedFiles;
    std::set<QString> m_clearedFolders;
};

} // namespace tarvello
