#include "metastock/library/catalog.h"

#include <bit>

namespace tarvello::metastock {

Catalog::Catalog(const FolderListing &folder)
    : m_master(IndexLayout::master(), folder)
    , m_emaster(IndexLayout::emaster(), folder)
    , m_xmaster(IndexLayout::xmaster(), folder)
{
    if (!m_master.exists() && m_emaster.exists())
        throw m_master.damage();
    for (int slot = 0; slot < m_master.count(); ++slot)
        list(m_master, slot, 1);
    joinEmaster();
    for (int slot = 0; slot < m_xmaster.count(); ++slot)
        list(m_xmaster, slot, lastMasterNumber + 1);
}

QStringList Catalog::indexPaths(const FolderListing &folder)
{
    return {folder.pathOf(IndexLayout::master().fileName()), folder.pathOf(IndexLayout::emaster().fileName()),
            folder.pathOf(IndexLayout::xmaster().fileName())};
}

void Catalog::list(const IndexFile &index, int slot, int lowestNumber)
{
    const IndexEntry entry = index.entry(slot);
    if (entry.number < lowestNumber || !m_listed.emplace(entry.number, Listed{entry, slot, {}}).second)
        throw index.damage();
    m_numbers.insert(entry.symbol.toCaseFolded(), entry.number);
}

void Catalog::joinEmaster()
{
    int recordsInStep = 0;
    for (int slot = 0; slot < m_emaster.count(); ++slot) {
        const IndexEntry extended = m_emaster.entry(slot);
        const auto found = m_listed.find(extended.number);
        if (found == m_listed.end() || found->second.entry.symbol != extended.symbol)
            continue;
        Listed &listed = found->second;
        listed.emasterSlot = slot;
        listed.entry.name = storedName(listed);
        if (std::popcount(extended.fieldMask) == listed.entry.fieldCount)
            listed.entry.fieldMask = extended.fieldMask;
        recordsInStep += listed.slot == slot;
    }
    // This is what a save leaves that was cut off between the two indexes.
    m_emasterLagsBehind =
        m_emaster.exists() && recordsInStep == m_emaster.count() && recordsInStep < m_master.count();
}

/// Readers rely on EMASTER listing the securities of MASTER, in the same order.
void Catalog::alignEmaster()
{
    QByteArrayList records;
    for (int slot = 0; slot < m_master.count(); ++slot) {
        Listed &listed = m_listed.at(m_master.layout().numberOf(m_master.record(slot)));
        records += listed.emasterSlot ? m_emaster.record(*listed.emasterSlot)
                                      : m_emaster.layout().newRecord(listed.entry);
        listed.emasterSlot = slot;
    }
    m_emaster.setRecords(records);
    m_emasterLagsBehind = false;
}

QString Catalog::storedName(const Listed &listed)
{
    const QString name = mainIndexOf(listed.entry.number).entry(listed.slot).name;
    const QString wholeName = listed.emasterSlot ? m_emaster.entry(*listed.emasterSlot).name : QString();
    return wholeName.startsWith(name) && !wholeName.isEmpty() ? wholeName : name;
}

QList<IndexEntry> Catalog::entries() const
{
    QList<IndexEntry> all;
    for (const auto &[number, listed] : m_listed)
        all += listed.entry;
    return all;
}

const IndexEntry *Catalog::withNumber(int number) const
{
    const auto found = m_listed.find(number);
    return found == m_listed.end() ? nullptr : &found->second.entry;
}

const IndexEntry *Catalog::find(const QString &symbol, Periodicity periodicity) const
{
    const auto rank = [&symbol](const IndexEntry *entry) {
        return std::pair(entry->symbol != symbol, entry->number);
    };
    const IndexEntry *best = nullptr;
    for (auto [number, end] = m_numbers.equal_range(symbol.toCaseFolded()); number != end; ++number) {
        const IndexEntry *entry = withNumber(*number);
        if (entry->periodicity() == periodicity && (!best || rank(entry) < rank(best)))
            best = entry;
    }
    return best;
}

void Catalog::add(const IndexEntry &entry)
{
    // A folder that has done without EMASTER goes on without.
    const bool inEmaster = entry.number <= lastMasterNumber && (m_emaster.exists() || m_master.count() == 0);
    if (inEmaster)
        alignEmaster();

    IndexFile &index = mainIndexOf(entry.number);
    list(index, index.add(entry), 1);
    Listed &listed = m_listed.at(entry.number);
    if (inEmaster)
        listed.emasterSlot = m_emaster.add(entry);
    listed.entry.name = storedName(listed);
}

bool Catalog::setName(int number, const QString &name)
{
    Listed &listed = m_listed.at(number);
    const auto setIn = [&name](IndexFile &index, int slot) {
        QByteArray renamed = index.record(slot);
        index.layout().setName(renamed, name);
        if (index.layout().read(renamed).name != index.entry(slot).name)
            index.setName(slot, name);
    };
    setIn(mainIndexOf(number), listed.slot);
    if (listed.emasterSlot)
        setIn(m_emaster, *listed.emasterSlot);
    const QString before = std::exchange(listed.entry.name, storedName(listed));
    return listed.entry.name != before;
}

void Catalog::setSymbol(int number, const QString &symbol)
{
    Listed &listed = m_listed.at(number);
    mainIndexOf(number).setSymbol(listed.slot, symbol);
    if (listed.emasterSlot)
        m_emaster.setSymbol(*listed.emasterSlot, symbol);
    m_numbers.remove(listed.entry.symbol.toCaseFolded(), number);
    m_numbers.insert(symbol.toCaseFolded(), number);
    listed.entry.symbol = symbol;
}

void Catalog::setDates(int number, const Bar &first, const Bar &last)
{
    if (m_emasterLagsBehind)
        alignEmaster();
    Listed &listed = m_listed.at(number);
    listed.entry.firstDate = first.date;
    listed.entry.lastDate = last.date;
    mainIndexOf(number).setDates(listed.slot, first, last);
    if (listed.emasterSlot)
        m_emaster.setDates(*listed.emasterSlot, first, last);
}

bool Catalog::completeAdditions(const QList<int> &numbers)
{
    // As add() decides: EMASTER follows MASTER where it exists, or where the folder held nothing else.
    bool lacksOne = false;
    bool heldOnlyThese = true;
    for (int slot = 0; slot < m_master.count(); ++slot) {
        const int number = m_master.layout().numberOf(m_master.record(slot));
        const bool isAdded = numbers.contains(number);
        lacksOne |= isAdded && !m_listed.at(number).emasterSlot;
        heldOnlyThese &= isAdded;
    }
    if (!lacksOne || !(m_emaster.exists() || heldOnlyThese))
        return false;
    alignEmaster();
    return true;
}

void Catalog::save()
{
    // MASTER is what counts where the two differ, and can do without EMASTER; so it goes first.
    for (IndexFile *index : {&m_master, &m_emaster, &m_xmaster})
        index->save();
}

} // namespace tarvello::metastock
