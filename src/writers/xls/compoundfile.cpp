#include "writers/xls/compoundfile.h"

#include "writers/xls/fields.h"

namespace tarvello::xls {

namespace {

constexpr qsizetype sectorSize = 512;
constexpr qsizetype shortestStream = 4096;
constexpr qsizetype linksPerSector = sectorSize / 4;
constexpr qsizetype tableSectorsInHeader = 109;

// What a link holds in place of a sector's number
constexpr qint64 indexMark = -4;
constexpr qint64 tableMark = -3;
constexpr qint64 endOfChain = -2;
constexpr qint64 nothing = -1;

enum class EntryType { Unused = 0, Stream = 2, Root = 5 };

qsizetype divideUp(qsizetype count, qsizetype unit)
{
    return (count + unit - 1) / unit;
}

/// The sectors in their order: the stream, one of directory, the allocation table, and the index of those
/// table sectors that the header has no room for.
struct Layout
{
    explicit Layout(qsizetype streamSize) : streamSectors(divideUp(streamSize, sectorSize))
    {
        // The table covers its own sectors too.
        while (tableSectors * linksPerSector < sectorCount()) {
            ++tableSectors;
            indexSectors =
                divideUp(std::max<qsizetype>(tableSectors - tableSectorsInHeader, 0), linksPerSector - 1);
        }
    }

    qsizetype directory() const { return streamSectors; }
    qsizetype firstOfTable() const { return directory() + 1; }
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

    qsizetype streamSectors;
    qsizetype tableSectors = 0;
    qsizetype indexSectors = 0;
};

void addHeader(Fields &file, const Layout &layout)
{
    file.raw("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1").zeros(16);
    file.u16(0x3e).u16(3).u16(0xfffe); // version and byte order
    file.u16(9).u16(6).zeros(10);      // sizes of a sector and a short sector, as powers of two
    file.u32(layout.tableSectors).u32(layout.directory()).u32(0);
    file.u32(shortestStream).u32(endOfChain).u32(0); // no short streams
    file.u32(layout.indexSector(0)).u32(layout.indexSectors);
    for (qsizetype number = 0; number < tableSectorsInHeader; ++number)
        file.u32(layout.tableSector(number));
}

struct Entry
{
    QStringView name;
    EntryType type = EntryType::Unused;
    qint64 child = nothing;
    qint64 firstSector = 0;
    qsizetype size = 0;
};

void addEntry(Fields &file, const Entry &entry)
{
    constexpr qsizetype nameRoom = 64;
    const bool used = entry.type != EntryType::Unused;
    const qsizetype nameSize = 2 * entry.name.size();
    file.utf16(entry.name).zeros(nameRoom - nameSize).u16(used ? nameSize + 2 : 0);
    file.u8(qToUnderlying(entry.type)).u8(used);     // a black node of the directory's tree
    file.u32(nothing).u32(nothing).u32(entry.child); // no siblings
    file.zeros(36).u32(entry.firstSector).u32(entry.size).u32(0);
}

void addTable(Fields &file, const Layout &layout)
{
    for (qsizetype next = 1; next < layout.streamSectors; ++next)
        file.u32(next);
    file.u32(endOfChain).u32(endOfChain); // of the stream, and of the directory
    for (qsizetype sector = layout.firstOfTable(); sector < layout.tableSectors * linksPerSector; ++sector)
        file.u32(sector < layout.firstOfIndex()  ? tableMark
                 : sector < layout.sectorCount() ? indexMark
                                                 : nothing);
}

void addIndex(Fields &file, const Layout &layout)
{
    qsizetype listed = tableSectorsInHeader;
    for (qsizetype number = 0; number < layout.indexSectors; ++number) {
        for (qsizetype link = 0; link < linksPerSector - 1; ++link)
            file.u32(layout.tableSector(listed++));
        file.u32(layout.indexSector(number + 1));
    }
}

} // namespace

QByteArray compoundFile(QStringView streamName, const QByteArrayList &pieces)
{
    qsizetype contentSize = 0;
    for (const QByteArray &piece : pieces)
        contentSize += piece.size();
    const qsizetype streamSize = std::max(contentSize, shortestStream);
    const Layout layout(streamSize);

    Fields file;
    file.reserve((1 + layout.sectorCount()) * sectorSize);
    addHeader(file, layout);
    for (const QByteArray &piece : pieces)
        file.raw(piece);
    file.zeros(layout.streamSectors * sectorSize - contentSize);
    addEntry(file, {.name = u"Root Entry", .type = EntryType::Root, .child = 1, .firstSector = endOfChain});
    addEntry(file, {.name = streamName, .type = EntryType::Stream, .size = streamSize});
    addEntry(file, {});
    addEntry(file, {});
    addTable(file, layout);
    addIndex(file, layout);
    return file.bytes();
}

} // namespace tarvello::xls
