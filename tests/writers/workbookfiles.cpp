#include "writers/workbookfiles.h"

#include "platform/files.h"
#include "writers/xls/compoundfile.h"
#include "writers/xls/records.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <freexl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarvello::test {

namespace {

/// The names that a workbook's stream can have
constexpr std::array streamNames{u"Workbook", u"Book"};

QStringView streamNameIn(const xls::CompoundFile &file)
{
    return *std::ranges::find_if(streamNames,
                                 [&file](QStringView name) { return file.stream(name).has_value(); });
}

QByteArray streamIn(const QByteArray &file)
{
    const xls::CompoundFile compound(file);
    return *compound.stream(streamNameIn(compound));
}

} // namespace

QStringList rowsOf(const QString &path)
{
    const auto check = [&path](bool succeeded) {
        if (!succeeded)
            throw std::runtime_error("Not a workbook of quotes: " + path.toStdString());
    };
    const void *book = nullptr;
    const auto close = qScopeGuard([&book] { freexl_close(book); });
    const char *sheetName = nullptr;
    unsigned version = 0;
    unsigned rowCount = 0;
    unsigned short columnCount = 0;
    check(freexl_open(QFile::encodeName(path).constData(), &book) == FREEXL_OK);
    check(freexl_get_info(book, FREEXL_BIFF_VERSION, &version) == FREEXL_OK && version == FREEXL_BIFF_VER_8);
    check(freexl_get_worksheet_name(book, 0, &sheetName) == FREEXL_OK && qstrcmp(sheetName, "Blad1") == 0);
    check(freexl_select_active_worksheet(book, 0) == FREEXL_OK);
    check(freexl_worksheet_dimensions(book, &rowCount, &columnCount) == FREEXL_OK);

    QStringList rows;
    for (unsigned row = 0; row < rowCount; ++row) {
        QStringList cells;
        for (unsigned short column = 0; column < columnCount; ++column) {
            FreeXL_CellValue cell;
            check(freexl_get_cell_value(book, row, column, &cell) == FREEXL_OK);
            cells += cell.type == FREEXL_CELL_SST_TEXT ? QString::fromUtf8(cell.value.text_value) : QString();
        }
        rows += cells.join(u'|');
    }
    return rows;
}

QByteArray outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString()
                                 + " failed: " + process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}

QJsonArray sheetsOf(const QString &path)
{
    static const QString script = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
def cell(sheet, row, column):
    format = book.xf_list[sheet.cell_xf_index(row, column)]
    font = book.font_list[format.font_index]
    return [column, sheet.cell_value(row, column), font.name, font.height, font.weight, font.colour_index,
            book.format_map[format.format_key].format_str, format.alignment.hor_align, bool(format.is_style)]
json.dump([{'name': sheet.name,
            'widths': [sheet.computed_column_width(column) for column in range(8)],
            'rows': [[cell(sheet, row, column) for column in range(sheet.row_len(row))
                      if sheet.cell_type(row, column) != xlrd.XL_CELL_EMPTY] for row in range(sheet.nrows)]}
           for sheet in book.sheets()], sys.stdout)
)";
    return QJsonDocument::fromJson(outputOf("/usr/bin/python3", {"-c", script, path})).array();
}

void convert(const QStringList &paths, const QString &format, const QString &folder)
{
    outputOf("soffice",
             QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(folder + "/profile").toString(),
                         "--headless", "--convert-to", format, "--outdir", folder}
                 + paths);
}

QMap<QString, QStringList> linesOf(const QStringList &paths)
{
    const QTemporaryDir folder;
    convert(paths, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
            folder.path());
    QMap<QString, QStringList> lines;
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList({"*.csv"})) {
        QStringList &sheet = lines[file.completeBaseName()];
        for (const QString &line :
             QString::fromUtf8(files::read(file.filePath())).split(u'\n', Qt::SkipEmptyParts))
            sheet += QString(line).remove(QRegularExpression(",+$"));
    }
    return lines;
}

QList<RecordAt> recordsOf(const QByteArray &stream)
{
    QList<RecordAt> records;
    for (qsizetype at = 0; at + xls::recordHeadSize <= stream.size();) {
        records += {xls::u16At(stream, at), at, xls::u16At(stream, at + 2)};
        at = records.last().content() + records.last().size;
    }
    return records;
}

QByteArray withStream(const QByteArray &file, const std::function<void(QByteArray &)> &change)
{
    const xls::CompoundFile compound(file);
    const QStringView name = streamNameIn(compound);
    QByteArray stream = *compound.stream(name);
    change(stream);
    return compound.bytesWith(name, {stream});
}

QByteArray withRecordsAt(const QByteArray &file, quint16 type, const QByteArray &records, bool replaces)
{
    return withStream(file, [&](QByteArray &stream) {
        const QList<RecordAt> all = recordsOf(stream);
        const RecordAt &place = *std::ranges::find(all, type, &RecordAt::type);
        const qsizetype removed = replaces ? xls::recordHeadSize + place.size : 0;
        for (const RecordAt &entry : all) {
            const quint32 sheet = entry.type == xls::SheetEntry ? xls::u32At(stream, entry.content()) : 0;
            if (sheet > place.offset)
                qToLittleEndian<quint32>(sheet + records.size() - removed, stream.data() + entry.content());
        }
        stream.replace(place.offset, removed, records);
    });
}

QByteArray withFirstSheetNamed(const QByteArray &file, const QString &name)
{
    const QByteArray stream = streamIn(file);
    const QList<RecordAt> records = recordsOf(stream);
    const RecordAt entry = *std::ranges::find(records, xls::SheetEntry, &RecordAt::type);
    const xls::Fields renamed = xls::Fields()
                                    .u32(xls::u32At(stream, entry.content()) + 8 + name.size() - entry.size)
                                    .raw(stream.mid(entry.content() + 4, 2))
                                    .u8(name.size())
                                    .u8(0)
                                    .raw(name.toLatin1());
    return withRecordsAt(file, xls::SheetEntry, recordOf(xls::SheetEntry, renamed), true);
}

QByteArray recordOf(quint16 type, const xls::Fields &content)
{
    return xls::Fields().u16(type).u16(content.size()).raw(content.bytes()).bytes();
}

QByteArray withTexts(const QByteArray &file, quint32 count, const QByteArray &after, quint32 cell,
                     const std::optional<QByteArray> &splitBy)
{
    xls::Fields table = xls::Fields().u32(1).u32(count).u16(5).u8(0).raw("First").u16(6).u8(0);
    QByteArray records;
    if (splitBy)
        records = recordOf(xls::SharedTexts, table.raw("Sec")) + *splitBy
                  + recordOf(xls::Continuation, xls::Fields().u8(0).raw("ond"));
    else
        records = recordOf(xls::SharedTexts, table.raw("Second"));
    return withRecordsAt(withRecordsAt(file, xls::SharedTexts, records + after, true), xls::SheetWindow,
                         recordOf(xls::TextCell, xls::Fields().u16(0).u16(0).u16(15).u32(cell)));
}

QByteArray withFirstRecord(const QByteArray &file, quint16 type, const QByteArray &content)
{
    return withRecordsAt(file, recordsOf(streamIn(file)).at(1).type,
                         recordOf(type, xls::Fields().raw(content)));
}

QByteArray encryptionFor(const QString &password, const QString &method)
{
    static const QString script = R"(
import hashlib, struct, sys
def rc4(key, data):
    s, j = list(range(256)), 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)
password, salt, verifier = sys.argv[1].encode('utf-16-le'), bytes(range(16)), bytes(range(100, 116))
if sys.argv[2] == 'plain':
    key = hashlib.md5((hashlib.md5(password).digest()[:5] + salt) * 16).digest()[:5]
    sealed = rc4(hashlib.md5(key + bytes(4)).digest(), verifier + hashlib.md5(verifier).digest())
    record = struct.pack('<HHH', 1, 1, 1) + salt + sealed
else:
    key = hashlib.sha1(hashlib.sha1(salt + password).digest() + bytes(4)).digest()[:5] + bytes(11)
    sealed = rc4(key, verifier + hashlib.sha1(verifier).digest())
    header = struct.pack('<8I', 4, 0, 0x6801, 0x8004, 0, 1, 0, 0) + 'Microsoft Base Cryptographic Provider v1.0\0'.encode('utf-16-le')
    record = (struct.pack('<HHHII', 1, 2, 2, 4, len(header)) + header + struct.pack('<I', 16) + salt + sealed[:16]
              + struct.pack('<I', 20) + sealed[16:])
sys.stdout.write(record.hex())
)";
    return QByteArray::fromHex(outputOf("/usr/bin/python3", {"-c", script, password, method}));
}

QStringList rowBlocksOf(const QString &path)
{
    const QByteArray stream = streamIn(files::read(path));
    const QList<RecordAt> records = recordsOf(stream);
    const auto recordAt = [&records](qsizetype offset) {
        return std::ranges::find(records, offset, &RecordAt::offset);
    };
    const auto sheet = std::ranges::find(records, xls::SheetEntry, &RecordAt::type);
    std::array<quint32, 2> dimensions{};
    std::array<quint32, 2> indexRows{};
    QList<qsizetype> indexed;
    QList<qsizetype> blockEnds;
    QList<int> rows;
    QStringList blocks;
    for (auto record = recordAt(xls::u32At(stream, sheet->content() + 0)); record->type != xls::EndOfPart;
         ++record) {
        const qsizetype content = record->content();
        switch (record->type) {
        case xls::Dimensions:
            dimensions = {xls::u32At(stream, content), xls::u32At(stream, content + 4)};
            break;
        case xls::RowIndex:
            indexRows = {xls::u32At(stream, content + 4), xls::u32At(stream, content + 8)};
            for (qsizetype at = 16; at < record->size; at += 4)
                indexed += xls::u32At(stream, content + at);
            break;
        case xls::RowInfo:
            rows += xls::u16At(stream, content);
            break;
        case xls::RowBlockEnd: {
            // Back to the first row, and from the end of that to the first cell of each row
            const auto firstRow = recordAt(record->offset - xls::u32At(stream, content));
            EXPECT_EQ(firstRow->type, xls::RowInfo) << "block " << blocks.size();
            qsizetype cell = firstRow->content() + firstRow->size;
            for (qsizetype row = 0; row < rows.size(); ++row) {
                cell += xls::u16At(stream, content + 4 + 2 * row);
                EXPECT_EQ(xls::u16At(stream, recordAt(cell)->content()), rows.at(row))
                    << "row " << rows.at(row);
            }
            blocks += QString("%1-%2").arg(rows.value(0)).arg(rows.value(rows.size() - 1));
            blockEnds += record->offset;
            rows.clear();
            break;
        }
        default:
            break;
        }
    }
    EXPECT_EQ(indexed, blockEnds);
    EXPECT_EQ(indexRows, dimensions);
    EXPECT_EQ(blocks.size(), (dimensions[1] - dimensions[0] + 31) / 32);
    for (qsizetype block = 0; block < blocks.size(); ++block) {
        const int first = int(dimensions[0] + 32 * block);
        EXPECT_THAT(
            blocks.at(block).split(u'-'),
            testing::Each(testing::ResultOf([](const QString &row) { return row.toInt(); },
                                            testing::AllOf(testing::Ge(first), testing::Lt(first + 32)))))
            << blocks.at(block).toStdString();
    }
    return blocks;
}

QStringList cellsOutsideDimensions(const QString &path)
{
    const QByteArray stream = streamIn(files::read(path));
    const QList<RecordAt> records = recordsOf(stream);
    const auto sheet = std::ranges::find(records, xls::SheetEntry, &RecordAt::type);
    std::array<quint32, 4> dimensions{};
    struct Cells
    {
        quint32 row, first, last;
    };
    QList<Cells> cells;
    for (auto record = std::ranges::find(records, xls::u32At(stream, sheet->content()), &RecordAt::offset);
         record->type != xls::EndOfPart; ++record) {
        const QByteArrayView content = QByteArrayView(stream).sliced(record->content(), record->size);
        switch (record->type) {
        case xls::Dimensions:
            dimensions = {xls::u32At(content, 0), xls::u32At(content, 4), xls::u16At(content, 8),
                          xls::u16At(content, 10)};
            break;
        case xls::BlankCells:
        case xls::NumberCells:
            cells +=
                {xls::u16At(content, 0), xls::u16At(content, 2), xls::u16At(content, content.size() - 2)};
            break;
        case xls::Formula:
        case xls::BlankCell:
        case xls::NumberCell:
        case xls::CompactNumberCell:
        case xls::OwnTextCell:
        case xls::RichTextCell:
        case xls::TextCell:
        case xls::TruthCell:
            cells += {xls::u16At(content, 0), xls::u16At(content, 2), xls::u16At(content, 2)};
            break;
        default:
            break;
        }
    }
    QStringList outside;
    for (const auto &[row, first, last] : std::as_const(cells)) {
        if (row < dimensions[0] || row >= dimensions[1] || first < dimensions[2] || last >= dimensions[3])
            outside += QString("%1,%2").arg(row).arg(first);
    }
    return outside;
}

QStringList streamNamesOf(const QString &path)
{
    static const QString script = R"(
import sys
from xlrd import compdoc
document = compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=open('/dev/null', 'w'))
print('\n'.join(entry.name for entry in document.dirlist if entry.etype == 2))
)";
    return QString::fromUtf8(outputOf("/usr/bin/python3", {"-c", script, path}))
        .split(u'\n', Qt::SkipEmptyParts);
}

QByteArray withoutRecords(const QByteArray &file, const QList<quint16> &types)
{
    return withStream(file, [&](QByteArray &stream) {
        QByteArray kept;
        QHash<qsizetype, qsizetype> moved;
        QList<qsizetype> entries; // where the sheets' entries hold their places
        for (const RecordAt &record : recordsOf(stream)) {
            moved.insert(record.offset, kept.size());
            if (types.contains(record.type))
                continue;
            if (record.type == xls::SheetEntry)
                entries += kept.size() + xls::recordHeadSize;
            kept += stream.sliced(record.offset, xls::recordHeadSize + record.size);
        }
        for (const qsizetype entry : std::as_const(entries))
            qToLittleEndian<quint32>(moved.value(xls::u32At(kept, entry)), kept.data() + entry);
        stream = kept;
    });
}

QByteArray withField(const QByteArray &file, quint16 type, qsizetype nth, qsizetype at, quint16 value)
{
    return withStream(file, [&](QByteArray &stream) {
        QList<RecordAt> records = recordsOf(stream);
        records.removeIf([type](const RecordAt &record) { return record.type != type; });
        qToLittleEndian<quint16>(value, stream.data() + records.at(nth).content() + at);
    });
}

QByteArray withShortSectorsOfSize(const QByteArray &file, qint64 change)
{
    // The root entry, first in the directory, gives the size of the stream that holds the short sectors.
    constexpr qsizetype sectorSize = 512;
    const qsizetype sizeField = (xls::u32At(file, 48) + 1) * sectorSize + 120;
    QByteArray changed = file;
    qToLittleEndian<quint32>(xls::u32At(file, sizeField) + change, changed.data() + sizeField);
    return changed;
}

QByteArray endingInShortSectors(const QByteArray &file, std::optional<qsizetype> sizeOrNot)
{
    QByteArray stream = streamIn(file);
    qsizetype recordsEnd = 0;
    for (const RecordAt &record : recordsOf(stream)) {
        if (record.type == xls::EndOfPart)
            recordsEnd = record.content() + record.size;
    }
    const qsizetype size = sizeOrNot.value_or(recordsEnd);
    constexpr qsizetype sectorSize = 512, shortSectorSize = 64, linksPerSector = sectorSize / 4;
    constexpr quint32 free = 0xffffffff, endOfChain = 0xfffffffe, tableMark = 0xfffffffd;
    constexpr quint32 directory = 1, shortTable = 2, firstShort = 3;
    const qsizetype shortCount = (size + shortSectorSize - 1) / shortSectorSize;
    const qsizetype shortSectorsSize = shortCount * shortSectorSize;
    const qsizetype sectorCount = (shortSectorsSize + sectorSize - 1) / sectorSize;
    const auto chain = [](xls::Fields &table, quint32 first, qsizetype count) {
        for (quint32 next = first + 1; next < first + count; ++next)
            table.u32(next);
        table.u32(endOfChain);
    };
    const auto entry = [](QStringView name, int type, quint32 child, quint32 first, qsizetype size) {
        return xls::Fields()
            .utf16(name)
            .zeros(64 - 2 * name.size())
            .u16(2 * name.size() + 2)
            .u8(type)
            .u8(1)
            .u32(free)
            .u32(free)
            .u32(child)
            .zeros(36)
            .u32(first)
            .u32(size)
            .u32(0);
    };

    xls::Fields header;
    header.raw("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1")
        .zeros(16)
        .u16(0x3e)
        .u16(3)
        .u16(0xfffe)
        .u16(9)
        .u16(6)
        .zeros(10);
    header.u32(1).u32(directory).u32(0).u32(4096).u32(shortTable).u32(1).u32(endOfChain).u32(0).u32(0);
    while (header.size() < sectorSize)
        header.u32(free);
    xls::Fields table = xls::Fields().u32(tableMark).u32(endOfChain).u32(endOfChain);
    chain(table, firstShort, sectorCount);
    while (table.size() < sectorSize)
        table.u32(free);
    xls::Fields entries = entry(u"Root Entry", 5, 1, firstShort, shortSectorsSize);
    entries.raw(entry(streamNames.front(), 2, free, 0, size).bytes());
    while (entries.size() < sectorSize)
        entries.raw(xls::Fields().zeros(68).u32(free).u32(free).u32(free).zeros(48).bytes());
    xls::Fields shortLinks;
    chain(shortLinks, 0, shortCount);
    while (shortLinks.size() < linksPerSector * 4)
        shortLinks.u32(free);

    stream.resize(size);
    return header.bytes() + table.bytes() + entries.bytes() + shortLinks.bytes() + stream;
}

namespace {

QByteArray withLinkIn(const QByteArray &file, qsizetype tableSectorField, quint32 sector, quint32 next)
{
    constexpr qsizetype sectorSize = 512;
    return withNumberAt(file, (xls::u32At(file, tableSectorField) + 1) * sectorSize + 4 * sector, next);
}

} // namespace

QByteArray withLink(const QByteArray &file, quint32 sector, quint32 next)
{
    return withLinkIn(file, 76, sector, next);
}

QByteArray withShortLink(const QByteArray &file, quint32 sector, quint32 next)
{
    return withLinkIn(file, 60, sector, next);
}

QByteArray withNumberAt(const QByteArray &file, qsizetype at, quint32 value)
{
    QByteArray changed = file;
    qToLittleEndian<quint32>(value, changed.data() + at);
    return changed;
}

QByteArray withStreamNamed(const QByteArray &file, QStringView name)
{
    constexpr qsizetype entrySize = 128, nameRoom = 64;
    const QByteArray old = xls::Fields().utf16(streamNames.front()).u16(0).bytes();
    QByteArray changed = file;
    for (qsizetype at = 512; at + entrySize <= file.size(); at += entrySize) {
        if (!file.sliced(at).startsWith(old))
            continue;
        const QByteArray fields =
            xls::Fields().utf16(name).zeros(nameRoom - 2 * name.size()).u16(2 * name.size() + 2).bytes();
        changed.replace(at, fields.size(), fields);
    }
    return changed;
}

} // namespace tarvello::test
