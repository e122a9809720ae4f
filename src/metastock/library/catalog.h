#pragma once

#include "metastock/library/indexfile.h"

#include <map>

namespace tarvello::metastock {

/// The securities of a folder, as its three indexes list them together.
class Catalog
{
public:
    static constexpr int lastMasterNumber = 255;
    static constexpr int lastNumber = 6000;

    /// Throws Error when an index is damaged.
    explicit Catalog(const FolderListing &folder);

    /// Where the indexes are or would be.
    static QStringList indexPaths(const FolderListing &folder);

    int count() const { return int(m_listed.size()); }

    /// By number.
    QList<IndexEntry> entries() const;

    /// Null when there is none.
    const IndexEntry *withNumber(int number) const;
    const IndexEntry *find(const QString &symbol, Periodicity periodicity) const;

    void add(const IndexEntry &entry);

    /// False when the indexes would say the same as before.
    bool setName(int number, const QString &name);
    void setSymbol(int number, const QString &symbol);
    void setDates(int number, const Bar &first, const Bar &last);

    /// Where a save of these additions was cut off after MASTER, makes EMASTER what that save would have
    /// written. False when it lacked nothing.
    bool completeAdditions(const QList<int> &numbers);

    void save();

private:
    struct Listed
    {
        IndexEntry entry;
        int slot = 0;                   ///< in MASTER or XMASTER
        std::optional<int> emasterSlot; ///< only of a record that agrees with MASTER
    };

    void list(const IndexFile &index, int slot, int lowestNumber);
    void joinEmaster();
    void alignEmaster();
    IndexFile &mainIndexOf(int number) { return number <= lastMasterNumber ? m_master : m_xmaster; }
    QString storedName(const Listed &listed);

    IndexFile m_master;
    IndexFile m_emaster;
    IndexFile m_xmaster;
    std::map<int, Listed> m_listed;
    QMultiHash<QString, int> m_numbers; ///< by the case-folded symbol
    bool m_emasterLagsBehind = false;
};

} // namespace tarvello::metastock
