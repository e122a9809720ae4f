#include "writers/xls/compoundfile.h"
#include "writers/xls/compoundfileformat.h"

namespace tarvello::xls {

namespace {

/// The sectors of a file that is written: the content, then the allocation table, and the index of those
/// table sectors that the header has no room for.
struct Layout
{
    explicit Layout(qsizetype contentSectors) : contentSectors(contentSectors)
    {
        // The table covers its own sectors too.
        while (tableSectors * linksPerSector < sectorCount()) {
            ++tableSectors;
            indexSectors =
                divideUp(std::max<qsizetype>(tableSectors - tableSectorsInHeader, 0), linksPerSector - 1);
        }
    }

    qsizetype firstOfTable() const { return contentSectors; }
    qsizetype firstOfIndex() const { return firstOfTable() + tableSectors; }
    qsizetype sectorCount() const { return firstOfIndex() + indexSectors; }
    qint64 tableSector(qsizetype number) const
    {
        return number < tableSectors ? firstOfTable() + number : nothing;
    }
    qint64 indexSector(qsizetype number) const
    {
        return number < indexSectors ? firstOfIndex() + number : endOfChain;
    }

    qsizetype contentSectors;
    qsizetype tableSectors = 0;
    qsizetype indexSectors = 0;
};

/// Consecutive sectors, each linked to the next.
struct Chain
{
    qsizetype first = 0;
    qsizetype count = 0;
    qint64 start() const { return count > 0 ? first : endOfChain; }
};

void addLinks(Fields &table, const Chain &chain)
{
    for (qsizetype next = chain.first + 1; next < chain.first + chain.count; ++next)
        table.u32(next);
    if (chain.count > 0)
        table.u32(endOfChain);
}

void setPlace(QByteArray &fields, qint64 firstSector, qsizetype size)
{
    qToLittleEndian<quint32>(firstSector, fields.data() + firstSectorField);
    qToLittleEndian<quint64>(size, fields.data() + sizeField); // version 3 keeps the high half 0
}

} // namespace

QByteArray CompoundFile::bytesWith(QStringView name, const QByteArrayList &pieces) const
{
    const qsizetype replaced = topEntry(name);
    Q_ASSERT(replaced >= 0);
    qsizetype replacedSize = 0;
    for (const QByteArray &piece : pieces)
        replacedSize += piece.size();
    const qsizetype paddedSize = std::max(replacedSize, shortestStream);

    // Long streams first, then the short sectors and their table, then the directory.
    QList<QByteArray> entries;
    qsizetype nextSector = 0;
    qsizetype nextShortSector = 0;
    QList<Chain> longChains;
    QList<Chain> shortChains;
    QByteArrayList longContents;
    QByteArray shortSectors;
    for (qsizetype index = 0; index < m_entries.size(); ++index) {
        QByteArray fields = m_entries.at(index).fields;
        const QByteArray &content = m_entries.at(index).content;
        if (typeOf(fields) != EntryType::Stream) {
            entries += fields;
            continue;
        }
        const qsizetype size = index == replaced ? paddedSize : content.size();
        if (size >= shortestStream) {
            const Chain chain{nextSector, divideUp(size, sectorSize)};
            nextSector += chain.count;
            longChains += chain;
            if (index != replaced)
                longContents += content;
            setPlace(fields, chain.start(), size);
        } else {
            const Chain chain{nextShortSector, divideUp(size, shortSectorSize)};
            nextShortSector += chain.count;
            shortChains += chain;
            shortSectors += content;
            shortSectors += QByteArray(chain.count * shortSectorSize - size, '\0');
            setPlace(fields, chain.start(), size);
        }
        entries += fields;
    }
    const Chain shortChain{nextSector, divideUp(shortSectors.size(), sectorSize)};
    const Chain shortTableChain{shortChain.first + shortChain.count,
                                divideUp(nextShortSector, linksPerSector)};
    while (entries.size() % entriesPerSector != 0)
        entries += entryFields({}, EntryType::Unused, nothing).bytes();
    const Chain directoryChain{shortTableChain.first + shortTableChain.count,
                               entries.size() / entriesPerSector};
    setPlace(entries.first(), shortChain.start(), shortSectors.size());
    const Layout layout(directoryChain.first + directoryChain.count);

    Fields file;
    file.reserve(headerSize + layout.sectorCount() * sectorSize);
    file.raw("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1").zeros(16);
    file.u16(0x3e).u16(3).u16(0xfffe); // version and byte order
    file.u16(9).u16(6).zeros(10);      // sizes of a sector and a short sector, as powers of two
    file.u32(layout.tableSectors).u32(directoryChain.first).u32(0);
    file.u32(shortestStream).u32(shortTableChain.start()).u32(shortTableChain.count);
    file.u32(layout.indexSector(0)).u32(layout.indexSectors);
    for (qsizetype number = 0; number < tableSectorsInHeader; ++number)
        file.u32(layout.tableSector(number));

    // The contents of the long streams, in the order of their chains
    qsizetype nextContent = 0;
    for (qsizetype index = 0; index < m_entries.size(); ++index) {
        if (typeOf(m_entries.at(index).fields) != EntryType::Stream)
            continue;
        if (index == replaced) {
            for (const QByteArray &piece : pieces)
                file.raw(piece);
            file.zeros(divideUp(paddedSize, sectorSize) * sectorSize - replacedSize);
        } else if (m_entries.at(index).content.size() >= shortestStream) {
            const QByteArray &content = longContents.at(nextContent++);
            file.raw(content).zeros(divideUp(content.size(), sectorSize) * sectorSize - content.size());
        }
    }
    file.raw(shortSectors).zeros(shortChain.count * sectorSize - shortSectors.size());

    Fields shortTable;
    for (const Chain &chain : std::as_const(shortChains))
        addLinks(shortTable, chain);
    while (shortTable.size() < shortTableChain.count * sectorSize)
        shortTable.u32(nothing);
    file.raw(shortTable.bytes());
    for (const QByteArray &entry : std::as_const(entries))
        file.raw(entry);

    Fields table;
    for (const Chain &chain : std::as_const(longChains))
        addLinks(table, chain);
    for (const Chain &chain : {shortChain, shortTableChain, directoryChain})
        addLinks(table, chain);
    for (qsizetype sector = layout.firstOfTable(); sector < layout.tableSectors * linksPerSector; ++sector)
        table.u32(sector < layout.firstOfIndex()  ? tableMark
                  : sector < layout.sectorCount() ? indexMark
                                                  : nothing);
    file.raw(table.bytes());

    qsizetype listed = tableSectorsInHeader;
    for (qsizetype number = 0; number < layout.indexSectors; ++number) {
        for (qsizetype link = 0; link < linksPerSector - 1; ++link)
            file.u32(layout.tableSector(listed++));
        file.u32(layout.indexSector(number + 1));
    }
    return file.bytes();
}

} // namespace tarvello::xls
