#pragma once

#include "core/quote.h"
#include "metastock/library/interface.h"
#include "platform/async.h"

#include <map>

namespace tarvello {

/// Gives each symbol of a market a MetaStock security, in the market's folder or in its subfolders "A0",
/// "A1", "B0" and so on, none of which gets more than the limit. Securities that are there already stay where
/// they are.
class SecurityPlacer
{
public:
    enum class Outcome { Found, Added, Failed };

    struct Placement
    {
        QString folder;
        Outcome outcome;
    };

    /// `spread` keeps new securities out of `folder` itself.
    SecurityPlacer(metastock::MetaStockLibrary &library, QString folder, int limit, bool spread);

    /// Reads which securities there are. Call it first.
    Task<> survey();

    Placement place(const NamedSymbol &symbol);

    /// Writes the indexes. Returns the new securities that are lost because that failed.
    Task<QStringList> save();

private:
    struct Folder
    {
        std::shared_ptr<metastock::MetaStockWriter> writer; ///< null when it cannot be used
        int count = 0;
        QStringList added;
    };

    Folder &open(const QString &path);
    QString folderWithRoomFor(const QString &code);

    metastock::MetaStockLibrary &m_library;
    QString m_root;
    int m_limit;
    bool m_spread;
    std::map<QString, Folder> m_folders;
    QHash<QString, QString> m_spellings; ///< of the subfolders that were there, by their name in upper case
    QHash<QString, QString> m_holders;   ///< the folder of each security, by its symbol in upper case
    QHash<QChar, int> m_fullFolders;     ///< how many there are of each letter
    TimeSlice m_slice;
};

} // namespace tarvello
