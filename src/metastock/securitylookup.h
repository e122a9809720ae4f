#pragma once

#include "core/quote.h"
#include "metastock/folderindex.h"

#include <set>

namespace tarvello {

/// Finds the daily securities of symbols, and keeps their names and symbols right. A folder that it has
/// opened stays open for as long as it lives. A failure throws Error.
class SecurityLookup
{
public:
    static constexpr qsizetype longestName = 44;

    SecurityLookup(Services &services, const Vestrum &vestrum);
    ~SecurityLookup();

    metastock::MetaStockWriter &folder(const QString &path);

    /// Saves the folders that were asked for since the last save.
    void saveFolders();

    /// The symbol's security in a folder, which is added when it is missing.
    metastock::Security findOrAdd(const QString &path, const NamedSymbol &symbol);

    /// The folders that the index lists for a symbol, each ending in a separator. Corrects the name in each.
    QStringList findFolders(const NamedSymbol &symbol);

    /// Gives a security the symbol's name if its own is a part of that, unless the user keeps his names.
    void correctName(const QString &path, const metastock::Security &security, const NamedSymbol &symbol);

    /// Renames a security in the first folder that the index lists for it, and in `listFolder`.
    void changeTicker(const QString &oldSymbol, const QString &newSymbol, const QString &listFolder);

    /// Invalid when the folder has no records of the symbol.
    QDate lastStoredDate(const QString &path, const QString &symbol);

private:
    void renameIn(const QString &path, const QString &oldSymbol, const QString &newSymbol);

    Services &m_services;
    const Vestrum &m_vestrum;
    FolderIndex m_index;
    QHash<QString, std::shared_ptr<metastock::MetaStockWriter>> m_folders;
    std::set<metastock::MetaStockWriter *> m_unsaved;
};

} // namespace tarvello
