#pragma once

#include "metastock/library/indexrecords.h"
#include "platform/folderlisting.h"

#include <set>

namespace tarvello::metastock {

/// MASTER, EMASTER or XMASTER, held as raw bytes so that what other programs keep there survives.
class IndexFile
{
public:
    /// A missing index has no records. Throws Error for a damaged one.
    IndexFile(const IndexLayout &layout, const FolderListing &folder);

    const IndexLayout &layout() const { return m_layout; }
    bool exists() const { return m_exists; }
    Error damage() const;

    int count() const { return int(m_records.size()); }
    const QByteArray &record(int slot) const { return m_records.at(slot); }
    IndexEntry entry(int slot) const { return m_layout.read(record(slot)); }

    /// Returns the slot of the new record.
    int add(const IndexEntry &entry);
    void setRecords(QByteArrayList records);
    void setSymbol(int slot, const QString &symbol);
    void setName(int slot, const QString &name);
    void setDates(int slot, const Bar &first, const Bar &last);

    /// New dates alone are written in place, since they can be mended from the bars. Any other change
    /// replaces the file at once.
    void save();

private:
    void replaceFile();

    const IndexLayout &m_layout;
    QString m_path;
    bool m_exists;
    QByteArray m_header;
    QByteArrayList m_records;
    QByteArray m_spareBytes; ///< after the last record
    std::set<int> m_slotsWithNewDates;
    bool m_needsReplacing = false;
    bool m_needsCounting = false;
};

} // namespace tarvello::metastock
