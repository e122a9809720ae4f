#include "writers/xls/compoundfile.h"
#include "writers/xls/compoundfileformat.h"

#include <functional>
#include <limits>

namespace tarvello::xls {

namespace {

/// A number of a finding
QString number(qint64 value)
{
    return QString::number(value);
}

/// The name of an entry as a finding shows it, without the control characters that some names begin with
QString shownName(const QByteArray &fields)
{
    QString name = nameOf(fields);
    name.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return name;
}

/// What a chain's sectors are: those of the file, or the short sectors in their own stream
struct SectorSpace
{
    QString unit;  ///< the name of one
    QString whole; ///< what they are the sectors of
    qsizetype count;
    qsizetype size; ///< of each, but the last may be cut short
    const QList<quint32> &links;
    std::function<QByteArrayView(quint32)> sector;
};

/// The bytes of the chain from `first`: `size` of them, or the whole chain when it is negative. A chain that
/// comes back to a sector that it passed, leaves the sectors or their table, or ends before its size, is no
/// chain; nor is one that goes on after a sector that the end of the file cut short.
QByteArray chainOf(const SectorSpace &space, quint32 first, qint64 size, const QString &of)
{
    const QString chain = "the " + space.unit + " chain of " + of;
    const qsizetype wanted = size < 0 ? -1 : divideUp(size, space.size);
    if (wanted > space.count)
        throwDamaged(QStringLiteral("%1 is given %2 bytes, more than the %3 %4s of %5 hold")
                         .arg(of, number(size), number(space.count), space.unit, space.whole));
    QList<bool> passed(space.count);
    QByteArray bytes;
    quint32 sector = first;
    for (qsizetype count = 0; size < 0 ? sector != quint32(endOfChain) : count < wanted; ++count) {
        if (sector > lastSectorNumber && size < 0)
            throwDamaged(QStringLiteral("%1 breaks off after %2 %3s").arg(chain, number(count), space.unit));
        if (sector > lastSectorNumber)
            throwDamaged(QStringLiteral("%1 ends after %2 %3s, of the %4 that its %5 bytes take")
                             .arg(chain, number(count), space.unit, number(wanted), number(size)));
        if (sector >= space.count)
            throwDamaged(QStringLiteral("%1 leads to %2 %3, past the %4 %2s of %5")
                             .arg(chain, space.unit, number(sector), number(space.count), space.whole));
        if (sector >= space.links.size())
            throwDamaged(QStringLiteral("%1 leads to %2 %3, past the %4 that its table covers")
                             .arg(chain, space.unit, number(sector), number(space.links.size())));
        if (passed.at(sector))
            throwDamaged(QStringLiteral("%1 comes back to %2 %3").arg(chain, space.unit, number(sector)));
        if (bytes.size() % space.size != 0)
            throwDamaged(
                QStringLiteral("%1 goes on after the last %2 of %3, which the end of the file cuts short")
                    .arg(chain, space.unit, space.whole));
        passed[sector] = true;
        bytes += space.sector(sector);
        sector = space.links.at(sector);
    }
    if (size >= 0) {
        if (bytes.size() < size)
            throwDamaged(QStringLiteral("the last %1 ends %2 bytes short of %3")
                             .arg(space.unit, number(size - bytes.size()), of));
        bytes.truncate(size);
    }
    return bytes;
}

/// The sectors of a file that is read: the header says how large they are and where the chains begin. The
/// last sector may end with the file before its size.
class SectorReader
{
public:
    explicit SectorReader(QByteArrayView file) : m_file(file)
    {
        if (!file.startsWith("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"))
            throwNotAWorkbook();
        if (file.size() < headerSize)
            throwDamaged("the file ends within its header, after " + number(file.size()) + " bytes");
        // Every compound file is little-endian, but not every reader takes one that says otherwise.
        if (u16At(file, 28) != 0xfffe)
            throwUnreadable("its header gives a big-endian byte order");
        const quint16 shift = u16At(file, 30);
        if (shift != 9 && shift != 12)
            throwDamaged("its header gives sectors of 2 to the power " + number(shift) + " bytes");
        m_sectorSize = qsizetype(1) << shift;
        m_sectorCount = std::max<qsizetype>(divideUp(file.size(), m_sectorSize) - 1, 0);

        // The table's sectors are listed by the header, and after that by a chain of index sectors.
        const QString index = QStringLiteral("the index of the allocation table");
        QList<quint32> tableSectors;
        for (qsizetype number = 0; number < tableSectorsInHeader; ++number)
            tableSectors += u32At(file, 76 + 4 * number);
        quint32 indexSector = u32At(file, 68);
        QList<bool> passed(m_sectorCount);
        for (quint32 count = u32At(file, 72); count > 0 && indexSector <= lastSectorNumber; --count) {
            const QByteArrayView sector = sectorAt(indexSector, index + " goes on in");
            if (passed.at(indexSector))
                throwDamaged("the sector chain of " + index + " comes back to sector " + number(indexSector));
            if (sector.size() < m_sectorSize)
                throwDamaged(index + " goes on in sector " + number(indexSector)
                             + ", which the end of the file cuts short");
            passed[indexSector] = true;
            const qsizetype links = m_sectorSize / 4;
            for (qsizetype link = 0; link < links - 1; ++link)
                tableSectors += u32At(sector, 4 * link);
            indexSector = u32At(sector, 4 * (links - 1));
        }
        const quint32 tableSize = u32At(file, 44);
        if (tableSize > tableSectors.size())
            throwDamaged(QStringLiteral("its header gives the allocation table %1 sectors, and lists %2")
                             .arg(number(tableSize), number(tableSectors.size())));
        for (quint32 number = 0; number < tableSize; ++number) {
            const QByteArrayView sector = sectorAt(
                tableSectors.at(number), "the allocation table's sector " + xls::number(number) + " lies in");
            for (qsizetype link = 0; link + 4 <= sector.size(); link += 4)
                m_links += u32At(sector, link);
        }
    }

    /// The chain from `first` of what `of` names; `size` bytes of it, or the whole chain when it is negative.
    QByteArray chain(quint32 first, qint64 size, const QString &of) const
    {
        return chainOf({QStringLiteral("sector"), QStringLiteral("the file"), m_sectorCount, m_sectorSize,
                        m_links, [this](quint32 number) { return sectorAt(number, {}); }},
                       first, size, of);
    }

    /// The same in a stream of short sectors with their own table. Its last short sector may be cut short.
    static QByteArray chainIn(QByteArrayView sectors, const QList<quint32> &links, quint32 first, qint64 size,
                              const QString &of)
    {
        return chainOf({QStringLiteral("short sector"), QStringLiteral("the stream of short sectors"),
                        divideUp(sectors.size(), shortSectorSize), shortSectorSize, links,
                        [sectors](quint32 number) {
                            return sectors.sliced(number * shortSectorSize)
                                .first(std::min(shortSectorSize, sectors.size() - number * shortSectorSize));
                        }},
                       first, size, of);
    }

    qsizetype sizeOfSectors() const { return m_sectorSize; }

private:
    /// A sector, which may be cut short if it is the last. One past the file is refused, with `lead` saying
    /// what is there.
    QByteArrayView sectorAt(quint32 number, const QString &lead) const
    {
        if (number >= m_sectorCount)
            throwDamaged(QStringLiteral("%1 sector %2, past the %3 sectors of the file")
                             .arg(lead, xls::number(number), xls::number(m_sectorCount)));
        return m_file.sliced((number + 1) * m_sectorSize)
            .first(std::min(m_sectorSize, m_file.size() - (number + 1) * m_sectorSize));
    }

    QByteArrayView m_file;
    qsizetype m_sectorSize = sectorSize;
    qsizetype m_sectorCount = 0;
    QList<quint32> m_links;
};

/// Refuses a tree of siblings and children in which an entry names itself, or one that leads to it, as its
/// sibling or child: readers that follow the tree would go round it for ever. An entry that two others name
/// is no loop, and readers take it.
void checkTree(const QList<QByteArray> &entries)
{
    enum class Walk { NotYet, OnTheWay, Done };
    const std::pair<qsizetype, const char *> links[] = {
        {leftField, "left sibling"}, {rightField, "right sibling"}, {childField, "child"}};
    QList<Walk> walks(entries.size(), Walk::NotYet);
    // The entries on the way from the root, each with the number of its links that have been followed
    QList<std::pair<qsizetype, qsizetype>> way{{0, 2}};
    walks[0] = Walk::OnTheWay;
    while (!way.isEmpty()) {
        auto &[index, followed] = way.last();
        if (followed == qsizetype(std::size(links))) {
            walks[index] = Walk::Done;
            way.removeLast();
            continue;
        }
        const auto &[field, link] = links[followed++];
        const quint32 next = u32At(entries.at(index), field);
        if (next >= quint32(entries.size()) || walks.at(next) == Walk::Done)
            continue;
        if (walks.at(next) == Walk::OnTheWay)
            throwDamaged(
                QStringLiteral("the tree of the directory comes back to entry %1, as the %2 of entry %3")
                    .arg(number(next), QString::fromLatin1(link), number(index)));
        walks[next] = Walk::OnTheWay;
        way += {next, 0};
    }
}

QList<quint32> linksIn(const QByteArray &table)
{
    QList<quint32> links;
    for (qsizetype link = 0; link + 4 <= table.size(); link += 4)
        links += u32At(table, link);
    return links;
}

} // namespace

CompoundFile::CompoundFile(QByteArrayView file)
{
    const SectorReader reader(file);
    const QByteArray directory = reader.chain(u32At(file, 48), -1, QStringLiteral("the directory"));
    // Readers take an entry whole, with a name of whole characters, as the copy keeps it.
    if (directory.size() % entrySize != 0)
        throwDamaged("the directory ends within its entry " + number(directory.size() / entrySize));
    for (qsizetype offset = 0; offset < directory.size(); offset += entrySize) {
        const QByteArray fields = directory.sliced(offset, entrySize);
        const quint16 nameLength = u16At(fields, nameLengthField);
        const QString entry = "entry " + number(offset / entrySize) + " of the directory";
        switch (typeOf(fields)) {
        case EntryType::Unused:
            break;
        case EntryType::Storage:
        case EntryType::Stream:
        case EntryType::Root:
            if (nameLength < 2 || nameLength > 64 || nameLength % 2 != 0)
                throwDamaged(entry + " gives its name " + number(nameLength) + " bytes");
            break;
        default:
            throwDamaged(entry + " is of the unknown kind " + number(u8At(fields, typeField)));
        }
        m_entries += {fields, {}};
    }
    if (m_entries.isEmpty() || typeOf(m_entries.first().fields) != EntryType::Root)
        throwDamaged(QStringLiteral("the first entry of the directory is not its root"));
    QList<QByteArray> entries;
    for (const Entry &entry : std::as_const(m_entries))
        entries += entry.fields;
    checkTree(entries);

    const auto sizeOf = [&reader](const QByteArray &fields) -> qint64 {
        const quint64 size = reader.sizeOfSectors() == sectorSize ? u32At(fields, sizeField)
                                                                  : fieldAt<quint64>(fields, sizeField);
        if (size > quint64(std::numeric_limits<int>::max()))
            throwDamaged("the stream " + shownName(fields) + " is given " + QString::number(size) + " bytes");
        return qint64(size);
    };
    const QByteArray &root = m_entries.first().fields;
    const quint32 shortestLong = u32At(file, 56);
    QByteArray shortSectors;
    QList<quint32> shortLinks;
    const auto readShort = [&] {
        if (shortSectors.isEmpty()) {
            // Readers take the short sectors of the root's whole chain, whatever size it gives their stream.
            shortSectors = reader.chain(u32At(root, firstSectorField), -1,
                                        QStringLiteral("the stream of short sectors"));
            shortLinks =
                linksIn(reader.chain(u32At(file, 60), qint64(u32At(file, 64)) * reader.sizeOfSectors(),
                                     QStringLiteral("the table of short sectors")));
        }
    };
    for (Entry &entry : m_entries) {
        if (typeOf(entry.fields) != EntryType::Stream)
            continue;
        const qint64 size = sizeOf(entry.fields);
        const quint32 first = u32At(entry.fields, firstSectorField);
        const QString of = "the stream " + shownName(entry.fields);
        if (size == 0)
            continue;
        if (size < shortestLong) {
            readShort();
            entry.content = SectorReader::chainIn(shortSectors, shortLinks, first, size, of);
        } else {
            entry.content = reader.chain(first, size, of);
        }
    }
}

} // namespace tarvello::xls
