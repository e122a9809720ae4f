#include "writers/xls/compoundfile.h"

#include "writers/xls/fields.h"

#include <QSet>

#include <functional>
#include <limits>

namespace tarvello::xls {

namespace {

constexpr qsizetype sectorSize = 512;
constexpr qsizetype shortSectorSize = 64;
constexpr qsizetype shortestStream = 4096; // a shorter one lies in the short sectors
constexpr qsizetype linksPerSector = sectorSize / 4;
constexpr qsizetype tableSectorsInHeader = 109;
constexpr qsizetype headerSize = 512;
constexpr qsizetype entrySize = 128;
constexpr qsizetype entriesPerSector = sectorSize / entrySize;

// What a link holds in place of a sector's number
constexpr qint64 indexMark = -4;
constexpr qint64 tableMark = -3;
constexpr qint64 endOfChain = -2;
constexpr qint64 nothing = -1;
constexpr quint32 lastSectorNumber = 0xfffffffa;

enum class EntryType { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

// Where an entry holds what
constexpr qsizetype nameLengthField = 64;
constexpr qsizetype typeField = 66;
constexpr qsizetype leftField = 68;
constexpr qsizetype rightField = 72;
constexpr qsizetype childField = 76;
constexpr qsizetype firstSectorField = 116;
constexpr qsizetype sizeField = 120;

qsizetype divideUp(qsizetype count, qsizetype unit)
{
    return (count + unit - 1) / unit;
}

EntryType typeOf(const QByteArray &fields)
{
    return EntryType(u8At(fields, typeField));
}

QString nameOf(const QByteArray &fields)
{
    const qsizetype length = std::clamp<qsizetype>(u16At(fields, nameLengthField) / 2 - 1, 0, 31);
    QString name;
    for (qsizetype index = 0; index < length; ++index)
        name += QChar(u16At(fields, 2 * index));
    return name;
}

Fields entryFields(QStringView name, EntryType type, qint64 child)
{
    constexpr qsizetype nameRoom = 64;
    const bool used = type != EntryType::Unused;
    const qsizetype nameSize = 2 * name.size();
    Fields fields;
    fields.utf16(name).zeros(nameRoom - nameSize).u16(used ? nameSize + 2 : 0);
    fields.u8(qToUnderlying(type)).u8(used);     // a black node of the directory's tree
    fields.u32(nothing).u32(nothing).u32(child); // no siblings
    fields.zeros(36).u32(0).u32(0).u32(0);
    return fields;
}

/// The sectors of a file that is read: the header says how large they are and where the chains begin.
class SectorReader
{
public:
    explicit SectorReader(QByteArrayView file) : m_file(file)
    {
        if (!file.startsWith("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"))
            throwNotAWorkbook();
        // Every compound file is little-endian, but not every reader takes one that says otherwise.
        if (u16At(file, 28) != 0xfffe)
            throwUnreadable("its header gives a big-endian byte order");
        const quint16 shift = u16At(file, 30);
        if (shift != 9 && shift != 12)
            throwDamaged();
        m_sectorSize = qsizetype(1) << shift;
        m_sectorCount = std::max<qsizetype>(divideUp(file.size(), m_sectorSize) - 1, 0);

        // The table's sectors are listed by the header, and after that by a chain of index sectors.
        QList<quint32> tableSectors;
        for (qsizetype number = 0; number < tableSectorsInHeader; ++number)
            tableSectors += u32At(file, 76 + 4 * number);
        quint32 indexSector = u32At(file, 68);
        for (quint32 count = u32At(file, 72); count > 0 && indexSector <= lastSectorNumber; --count) {
            const QByteArrayView sector = sectorAt(indexSector);
            const qsizetype links = m_sectorSize / 4;
            for (qsizetype link = 0; link < links - 1; ++link)
                tableSectors += u32At(sector, 4 * link);
            indexSector = u32At(sector, 4 * (links - 1));
            if (tableSectors.size() > m_sectorCount + tableSectorsInHeader + links)
                throwDamaged();
        }
        const quint32 tableSize = u32At(file, 44);
        if (tableSize > tableSectors.size())
            throwDamaged();
        for (quint32 number = 0; number < tableSize; ++number) {
            const QByteArrayView sector = sectorAt(tableSectors.at(number));
            for (qsizetype link = 0; link + 4 <= sector.size(); link += 4)
                m_links += u32At(sector, link);
        }
    }

    QByteArrayView sectorAt(quint32 number) const
    {
        if (number >= m_sectorCount)
            throwDamaged();
        return m_file.sliced((number + 1) * m_sectorSize)
            .first(std::min(m_sectorSize, m_file.size() - (number + 1) * m_sectorSize));
    }

    /// The chain from `first`; `size` bytes of it, or the whole chain when it is negative.
    QByteArray chain(quint32 first, qint64 size) const { return chainOf(first, size, m_links, m_sectorSize); }

    /// The same in a stream of short sectors with their own table.
    static QByteArray chainIn(QByteArrayView sectors, const QList<quint32> &links, quint32 first, qint64 size)
    {
        QByteArray bytes;
        walk(first, links, sectors.size() / shortSectorSize, size, shortSectorSize,
             [&](quint32 number) { bytes += sectors.sliced(number * shortSectorSize, shortSectorSize); });
        return bytes.first(size);
    }

    qsizetype sizeOfSectors() const { return m_sectorSize; }

private:
    QByteArray chainOf(quint32 first, qint64 size, const QList<quint32> &links, qsizetype unit) const
    {
        QByteArray bytes;
        walk(first, links, m_sectorCount, size, unit, [&](quint32 number) { bytes += sectorAt(number); });
        if (size >= 0) {
            if (bytes.size() < size)
                throwDamaged();
            bytes.truncate(size);
        }
        return bytes;
    }

    /// Calls `take` with each sector of the chain; a chain that loops or leaves the file is no chain.
    static void walk(quint32 first, const QList<quint32> &links, qsizetype sectorCount, qint64 size,
                     qsizetype unit, const std::function<void(quint32)> &take)
    {
        const qsizetype wanted = size < 0 ? sectorCount : divideUp(size, unit);
        if (wanted > sectorCount)
            throwDamaged();
        quint32 sector = first;
        for (qsizetype count = 0; size < 0 ? sector != quint32(endOfChain) : count < wanted; ++count) {
            if (sector >= sectorCount || sector >= links.size() || count >= sectorCount)
                throwDamaged();
            take(sector);
            sector = links.at(sector);
        }
    }

    QByteArrayView m_file;
    qsizetype m_sectorSize = sectorSize;
    qsizetype m_sectorCount = 0;
    QList<quint32> m_links;
};

QList<quint32> linksIn(const QByteArray &table)
{
    QList<quint32> links;
    for (qsizetype link = 0; link + 4 <= table.size(); link += 4)
        links += u32At(table, link);
    return links;
}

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

CompoundFile CompoundFile::withStream(QStringView name)
{
    CompoundFile file;
    file.m_entries += {entryFields(u"Root Entry", EntryType::Root, 1).bytes(), {}};
    file.m_entries += {entryFields(name, EntryType::Stream, nothing).bytes(), {}};
    return file;
}

CompoundFile::CompoundFile(QByteArrayView file)
{
    const SectorReader reader(file);
    const QByteArray directory = reader.chain(u32At(file, 48), -1);
    // Readers take an entry whole, with a name of whole characters, as the copy keeps it.
    if (directory.size() % entrySize != 0)
        throwDamaged();
    for (qsizetype offset = 0; offset < directory.size(); offset += entrySize) {
        const QByteArray fields = directory.sliced(offset, entrySize);
        const quint16 nameLength = u16At(fields, nameLengthField);
        switch (typeOf(fields)) {
        case EntryType::Unused:
            break;
        case EntryType::Storage:
        case EntryType::Stream:
        case EntryType::Root:
            if (nameLength < 2 || nameLength > 64 || nameLength % 2 != 0)
                throwDamaged();
            break;
        default:
            throwDamaged();
        }
        m_entries += {fields, {}};
    }
    if (m_entries.isEmpty() || typeOf(m_entries.first().fields) != EntryType::Root)
        throwDamaged();

    const auto sizeOf = [&reader](const QByteArray &fields) -> qint64 {
        const quint64 size = reader.sizeOfSectors() == sectorSize ? u32At(fields, sizeField)
                                                                  : fieldAt<quint64>(fields, sizeField);
        if (size > quint64(std::numeric_limits<int>::max()))
            throwDamaged();
        return qint64(size);
    };
    const QByteArray &root = m_entries.first().fields;
    const quint32 shortestLong = u32At(file, 56);
    QByteArray shortSectors;
    QList<quint32> shortLinks;
    const auto readShort = [&] {
        if (shortSectors.isEmpty()) {
            // Readers take the short sectors of the root's whole chain, whatever size it gives their stream.
            shortSectors = reader.chain(u32At(root, firstSectorField), -1);
            shortLinks =
                linksIn(reader.chain(u32At(file, 60), qint64(u32At(file, 64)) * reader.sizeOfSectors()));
        }
    };
    for (Entry &entry : m_entries) {
        if (typeOf(entry.fields) != EntryType::Stream)
            continue;
        const qint64 size = sizeOf(entry.fields);
        const quint32 first = u32At(entry.fields, firstSectorField);
        if (size == 0)
            continue;
        if (size < shortestLong) {
            readShort();
            entry.content = SectorReader::chainIn(shortSectors, shortLinks, first, size);
        } else {
            entry.content = reader.chain(first, size);
        }
    }
}

qsizetype CompoundFile::topEntry(QStringView name) const
{
    // The root's children are a binary tree, by their siblings.
    QList<quint32> unseen{u32At(m_entries.first().fields, childField)};
    QSet<quint32> seen;
    while (!unseen.isEmpty()) {
        const quint32 index = unseen.takeLast();
        if (index >= quint32(m_entries.size()) || seen.contains(index))
            continue;
        seen += index;
        const QByteArray &fields = m_entries.at(index).fields;
        if (typeOf(fields) == EntryType::Stream && nameOf(fields).compare(name, Qt::CaseInsensitive) == 0)
            return index;
        unseen += {u32At(fields, leftField), u32At(fields, rightField)};
    }
    return -1;
}

std::optional<QByteArray> CompoundFile::stream(QStringView name) const
{
    const qsizetype index = topEntry(name);
    if (index < 0)
        return std::nullopt;
    return m_entries.at(index).content;
}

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
