#include "writers/xls/workbooktemplate.h"

#include "writers/xls/encryption.h"
#include "writers/xls/rowblocks.h"
#include "writers/xls/storedrecords.h"

#include <QSet>

namespace tarvello::xls {

namespace {

constexpr int styleFormat = 0x0004; // among the options of a format
constexpr qsizetype textsPerPlace = 8;
constexpr qsizetype rowIndexHeadSize = 16;
constexpr qsizetype mostRowBlocks = (longestRecord - rowIndexHeadSize) / 4;

/// What a template fails with whose record contradicts the format
[[noreturn]] void throwDamaged(const StoredRecord &record, const QString &fault)
{
    xls::throwDamaged(recordName(record.type, record.offset) + " " + fault);
}

} // namespace

WorkbookTemplate::WorkbookTemplate(const QByteArray &file, const QString &sheetName) : m_file(file)
{
    m_texts.head = recordHeadSize + 8;
    m_texts.room = textBlockSize;

    // Older versions of Excel name the stream Book, and some writers put a workbook of this one's there.
    const auto isWorkbook = [](QByteArrayView stream) {
        return stream.size() >= recordHeadSize + 4 && u16At(stream, 0) == BeginOfPart
               && u16At(stream, recordHeadSize) == biff8 && u16At(stream, recordHeadSize + 2) == Globals;
    };
    for (const QStringView name : {u"Workbook", u"Book"}) {
        if (std::optional<QByteArray> stream = m_file.stream(name); stream && isWorkbook(*stream)) {
            m_streamName = name.toString();
            m_stream = *std::move(stream);
            break;
        }
    }
    if (m_streamName.isEmpty())
        throwNotAWorkbook();

    const QList<StoredRecord> globals = partAt(m_stream, 0);
    struct SheetEntry
    {
        qsizetype offset;
        QString name;
        bool isWorksheet;
    };
    QList<SheetEntry> sheets;
    qsizetype textsEnd = -1;
    bool hasTextsIndex = false;
    for (qsizetype index = 0; index < globals.size(); ++index) {
        const StoredRecord &record = globals.at(index);
        switch (record.type) {
        case Password:
            throwUnreadable(isEncryptedWithoutPassword(record.content)
                                ? QStringLiteral("its protection must be removed in Excel")
                                : QStringLiteral("it is protected by a password"));
        case Format:
            if (record.content.size() < 6)
                throwDamaged(record, "is a format cut short");
            m_isStyleFormat += (u16At(record.content, 4) & styleFormat) != 0;
            break;
        case Record::SheetEntry:
            if (record.content.size() < 8
                || record.content.size() < 8 + u8At(record.content, 6) * ((u8At(record.content, 7) & 1) + 1))
                throwDamaged(record, "is a sheet's entry cut short");
            addEdit(Edit::SheetPlace, record.offset, record.end());
            sheets += {u32At(record.content, 0), sheetNameIn(record.content), u8At(record.content, 5) == 0};
            break;
        case SharedTexts: {
            if (m_texts.exists)
                throwDamaged(record, "is a second table of texts");
            QList<StoredRecord> texts{record};
            while (index + 1 < globals.size() && globals.at(index + 1).type == Continuation)
                texts += globals.at(++index);
            readTexts(texts);
            textsEnd = texts.last().end();
            addEdit(Edit::Texts, record.offset, textsEnd);
            break;
        }
        case SharedTextsIndex:
            // It points into the table, which it follows.
            if (!m_texts.exists || hasTextsIndex)
                throwDamaged(record, hasTextsIndex
                                         ? QStringLiteral("is a second index of texts")
                                         : QStringLiteral("is an index of texts before their table"));
            hasTextsIndex = true;
            addEdit(Edit::TextsIndex, record.offset, record.end());
            break;
        case EndOfPart:
            if (!m_texts.exists)
                addEdit(Edit::Texts, record.offset, record.offset);
            if (!hasTextsIndex) {
                const qsizetype at = m_texts.exists ? textsEnd : record.offset;
                addEdit(Edit::TextsIndex, at, at);
            }
            break;
        default:
            break;
        }
    }

    // Excel gives a cell without a format of its own the 16th, the first after those of styles; some writers
    // have more of those. A cell has a format of cells.
    const qsizetype firstCellFormat = m_isStyleFormat.indexOf(false);
    if (firstCellFormat < 0)
        throwDamaged(QStringLiteral("its formats are all of styles, and none of cells"));
    m_sheet.cellFormat = quint16(isCellFormat(defaultCellFormat) ? defaultCellFormat : firstCellFormat);
    m_sheet.columnFormats = QList<quint16>(columnLimit, m_sheet.cellFormat);

    // The parts lie apart, so that each can change without the others.
    QList<std::pair<qsizetype, qsizetype>> parts{{0, globals.last().end()}};
    bool isNamedOther = false;
    for (const auto &[offset, name, isWorksheet] : std::as_const(sheets)) {
        const QList<StoredRecord> records = partAt(m_stream, offset);
        parts += {offset, records.last().end()};
        const bool isWorksheetPart = isWorksheet && isBiff8Part(records.first(), Worksheet);
        if (isWorksheetPart)
            checkCells(records);
        if (m_sheet.room == 0 && name.compare(sheetName, Qt::CaseInsensitive) == 0) {
            isNamedOther = !isWorksheetPart;
            if (isWorksheetPart) {
                readSheet(records, sheetName);
                continue;
            }
        }
        for (const StoredRecord &record : records) {
            if (record.level == 1 && record.type == RowIndex) {
                if (record.content.size() < rowIndexHeadSize || record.content.size() % 4 != 0)
                    throwDamaged(record, "is an index of rows of " + QString::number(record.content.size())
                                             + " bytes");
                addEdit(Edit::OtherRowIndex, record.offset, record.end());
            }
        }
    }
    if (m_sheet.room == 0)
        throwUnreadable(isNamedOther ? "its sheet " + sheetName + " is not a worksheet"
                                     : "it has no sheet " + sheetName);

    std::ranges::sort(parts);
    for (qsizetype index = 1; index < parts.size(); ++index) {
        if (parts.at(index).first < parts.at(index - 1).second)
            throwDamaged("the part at byte " + QString::number(parts.at(index).first)
                         + " of the workbook's stream begins within the one at byte "
                         + QString::number(parts.at(index - 1).first));
    }
    // What is put in goes before the record that it is put before, in the order in which it was planned.
    std::ranges::stable_sort(m_edits, {}, [](const Edit &edit) { return std::pair(edit.from, edit.to); });
    for (qsizetype index = 1; index < m_edits.size(); ++index) {
        if (m_edits.at(index).from < m_edits.at(index - 1).to)
            throwDamaged("the records at bytes " + QString::number(m_edits.at(index - 1).from) + " and "
                         + QString::number(m_edits.at(index).from) + " of the workbook's stream overlap");
    }
}

bool WorkbookTemplate::isCellFormat(qsizetype format) const
{
    return format < m_isStyleFormat.size() && !m_isStyleFormat.at(format);
}

void WorkbookTemplate::readTexts(const QList<StoredRecord> &records)
{
    m_texts.exists = true;
    if (records.first().content.size() < 8)
        throwDamaged(records.first(), "is a table of texts cut short before its counts");
    m_texts.references = u32At(records.first().content, 0);
    const quint32 count = u32At(records.first().content, 4);
    TextReader reader(records);
    quint32 number = 0;
    for (; number < count && reader.startText(); ++number) {
        if (number % textsPerPlace == 0)
            m_texts.places += {reader.recordStart() + reader.inRecord(), reader.inRecord()};
        const quint16 length = reader.take<quint16>();
        const quint8 options = reader.take<quint8>();
        const quint16 runs = options & textWithRuns ? reader.take<quint16>() : 0;
        const quint32 phonetics = options & textWithPhonetics ? reader.take<quint32>() : 0;
        const QString text = reader.characters(length, options & wideText);
        reader.skip(4 * qint64(runs) + phonetics);
        // A text of the rows is looked up among the plain ones.
        if (runs == 0 && phonetics == 0 && !m_texts.numbers.contains(text))
            m_texts.numbers.insert(text, number);
    }
    m_texts.count = number;

    // New texts go on where the last one ends, in its record: a reader may expect the first one in the first
    // record, and no empty record before it. What follows the last text is no text of the table.
    const StoredRecord &last = records.at(reader.recordIndex());
    m_texts.lastRecord = last.offset - records.first().offset;
    m_texts.head = m_texts.lastRecord + reader.inRecord();
    m_texts.room = longestRecord - (reader.inRecord() - recordHeadSize);
}

/// A cell that readers cannot take makes a workbook that no reader opens.
void WorkbookTemplate::checkCells(const QList<StoredRecord> &records) const
{
    for (const StoredRecord &record : records) {
        if (record.level != 1 || !(isCell(record.type) || record.type == RowInfo))
            continue;
        const bool isRun = record.type == BlankCells || record.type == NumberCells;
        if (!hasItsSize(record.type, record.content))
            throwDamaged(record, "is not of the size that its kind and its fields give it");
        const quint16 lastColumn = u16At(record.content, isRun ? record.content.size() - 2 : 2);
        if (record.type != RowInfo && lastColumn >= columnLimit)
            throwDamaged(record,
                         "puts a cell in column " + QString::number(lastColumn + 1) + ", past the last");
        if (record.type == TextCell && u32At(record.content, 6) >= m_texts.count)
            throwDamaged(record, "is a cell of the text numbered " + QString::number(u32At(record.content, 6))
                                     + ", and the table of texts holds " + QString::number(m_texts.count));
        for (const quint16 format : formatsOf(record.type, record.content)) {
            if (format >= m_isStyleFormat.size())
                throwDamaged(record, "gives a format numbered " + QString::number(format)
                                         + ", and the table holds "
                                         + QString::number(m_isStyleFormat.size()));
        }
    }
}

void WorkbookTemplate::readSheet(const QList<StoredRecord> &records, const QString &sheetName)
{
    constexpr int customHeight = 0x01, unsyncedRow = 0x40;
    // A new index follows the sheet's beginning, and what must come right after that.
    const qsizetype indexBefore = records.size() > 1 && records.at(1).type == Uncalculated ? 2 : 1;
    bool hasIndex = false;
    std::optional<std::pair<int, int>> oldRows; // the first and the last
    std::optional<int> lastUsedRow;
    std::array<quint32, 4> cellDimensions{}; // of its cells, which its own may leave out
    std::optional<qsizetype> dimensionsEnd;
    std::optional<qsizetype> firstCellAt;
    std::optional<qsizetype> windowAt;
    qsizetype cellsEnd = 0;

    // The records of each row block, the last of them the one that is being read
    QList<RowSegment> segments(1);
    bool hasBlockPaused = false;
    for (const StoredRecord &record : records) {
        if (record.level != 1)
            continue;
        const QByteArrayView content = record.content;
        RowSegment &segment = segments.last();
        if (isCell(record.type) || record.type == RowInfo) {
            const int row = u16At(content, 0);
            oldRows = oldRows ? std::pair(std::min(oldRows->first, row), std::max(oldRows->second, row))
                              : std::pair(row, row);
            if (record.type != RowInfo) {
                const bool isRun = record.type == BlankCells || record.type == NumberCells;
                const quint32 lastColumn = u16At(content, isRun ? content.size() - 2 : 2);
                cellDimensions = unitedDimensions(
                    cellDimensions, {quint32(row), quint32(row) + 1, u16At(content, 2), lastColumn + 1});
            }
            if (isUsedRow(record)) {
                lastUsedRow = std::max(lastUsedRow.value_or(row), row);
                segment.hasUsedRow = true;
            }
            firstCellAt = firstCellAt.value_or(record.offset);
            segment.isWhole = segment.isWhole && !hasBlockPaused;
            segment.add(record);
            cellsEnd = record.end();
            continue;
        }
        if (isPartOfCells(record.type) && cellsEnd == record.offset) {
            cellsEnd = record.end();
            if (record.type != RowBlockEnd) {
                segment.add(record);
                continue;
            }
            segment.blockEnd = record.offset;
            segment.start = segment.start < 0 ? record.offset : segment.start;
            segment.end = record.end();
            segments.emplaceBack();
            hasBlockPaused = false;
            continue;
        }
        hasBlockPaused = !segment.records.isEmpty();
        switch (record.type) {
        case RowIndex:
            if (content.size() < rowIndexHeadSize || content.size() % 4 != 0)
                throwDamaged(record, "is an index of rows of " + QString::number(content.size()) + " bytes");
            hasIndex = true;
            addEdit(Edit::RowIndex, record.offset, record.end());
            break;
        case DefaultColumnWidth:
            if (content.size() < 2)
                throwDamaged(record, "is a default column width cut short");
            m_sheet.columnWidths = record.offset;
            break;
        case DefaultRowHeight:
            if (content.size() < 4)
                throwDamaged(record, "is a default row height cut short");
            if (u16At(content, 0) & customHeight)
                m_sheet.rowOptions |= unsyncedRow;
            m_sheet.rowHeight = u16At(content, 2);
            break;
        case ColumnInfo:
            // Its last two bytes are unused, and some writers leave them out.
            if (content.size() < 10)
                throwDamaged(record, "is a width of columns cut short");
            if (u16At(content, 0) > u16At(content, 2) || u16At(content, 2) > columnLimit)
                throwDamaged(record, "gives a width to the columns " + QString::number(u16At(content, 0) + 1)
                                         + " to " + QString::number(u16At(content, 2) + 1));
            for (int column = u16At(content, 0); column <= std::min<int>(u16At(content, 2), columnLimit - 1);
                 ++column)
                m_sheet.columnFormats[column] =
                    isCellFormat(u16At(content, 6)) ? u16At(content, 6) : m_sheet.cellFormat;
            break;
        case Dimensions: {
            if (content.size() < 14)
                throwDamaged(record, "is the sheet's dimensions cut short");
            if (dimensionsEnd)
                throwDamaged(record, "is a second record of the sheet's dimensions");
            const std::array<quint32, 4> dimensions{u32At(content, 0), u32At(content, 4), u16At(content, 8),
                                                    u16At(content, 10)};
            if (dimensions[0] > dimensions[1] || dimensions[1] > quint32(rowLimit)
                || dimensions[2] > dimensions[3] || dimensions[3] > quint32(columnLimit))
                throwDamaged(
                    record, QStringLiteral("gives the sheet the rows from %1 to before %2, and the columns "
                                           "from %3 to before %4")
                                .arg(QString::number(dimensions[0] + 1), QString::number(dimensions[1] + 1),
                                     QString::number(dimensions[2] + 1), QString::number(dimensions[3] + 1)));
            m_sheet.dimensions = dimensions;
            addEdit(Edit::Dimensions, record.offset, record.end());
            dimensionsEnd = record.end();
            cellsEnd = std::max(cellsEnd, record.end());
            break;
        }
        case SheetWindow:
            windowAt = windowAt.value_or(record.offset);
            break;
        default:
            break;
        }
    }
    if (!hasIndex)
        addEdit(Edit::RowIndex, records.at(indexBefore).offset, records.at(indexBefore).offset);
    // Readers take cells without dimensions, and some writers leave them out, or make them say less.
    m_sheet.dimensions = unitedDimensions(m_sheet.dimensions, cellDimensions);
    if (!dimensionsEnd) {
        const qsizetype at = firstCellAt.value_or(windowAt.value_or(records.last().offset));
        addEdit(Edit::Dimensions, at, at);
        cellsEnd = firstCellAt ? cellsEnd : at;
    }

    // Excel counts blocks of rows from the sheet's first row.
    const auto &[firstRow, endRow, firstColumn, endColumn] = m_sheet.dimensions;
    const bool hasDimensions = firstRow < endRow && firstColumn < endColumn;
    m_sheet.firstRow = lastUsedRow ? *lastUsedRow + 1 : 0;
    m_sheet.blocksFrom = !oldRows        ? m_sheet.firstRow
                         : hasDimensions ? std::min(int(firstRow), oldRows->first)
                                         : oldRows->first;
    const auto groupOf = [this](int row) { return (row - m_sheet.blocksFrom) / rowsPerBlock; };

    // The rows go on in the blocks that Excel would make, and so the sheet's own blocks from that of its last
    // used row on are made into such blocks again, if nothing of the cells follows them; its empty rows there
    // come after the rows added. Where they cannot, its rows that have a record count as used, as readers of
    // the blocks would find them before the rows added.
    std::optional<RowTail> tail = remadeTail(segments, cellsEnd, m_stream, m_sheet.firstRow,
                                             m_sheet.blocksFrom, /*isEveryRowUsed=*/false);
    if (!tail && oldRows && oldRows->second >= m_sheet.firstRow) {
        m_sheet.firstRow = oldRows->second + 1;
        tail = remadeTail(segments, cellsEnd, m_stream, m_sheet.firstRow, m_sheet.blocksFrom,
                          /*isEveryRowUsed=*/true);
    }
    if (tail) {
        m_sheet.ownBlocks = tail->ownBlocks;
        m_sheet.emptyRows = tail->emptyRows;
    }
    for (qsizetype index = 0; index < (tail ? tail->firstSegment : segments.size()); ++index) {
        if (segments.at(index).blockEnd)
            m_sheet.blockEnds += *segments.at(index).blockEnd;
    }
    addEdit(Edit::NewRows, tail ? segments.at(tail->firstSegment).start : cellsEnd, cellsEnd);

    // The sheet's index has room for so many row blocks, the one that the first row added goes in among them,
    // and those of the empty rows after them.
    const bool sharesBlock = !m_sheet.ownBlocks.isEmpty()
                             && groupOf(m_sheet.ownBlocks.last().firstRow) == groupOf(m_sheet.firstRow);
    QSet<int> emptyBlocks;
    for (const EmptyRow &empty : std::as_const(m_sheet.emptyRows))
        emptyBlocks += groupOf(empty.row);
    const qsizetype blocksLeft = mostRowBlocks - m_sheet.blockEnds.size() - m_sheet.ownBlocks.size()
                                 + (sharesBlock ? 1 : 0) - emptyBlocks.size();
    const int blockEnd = m_sheet.blocksFrom + (groupOf(m_sheet.firstRow) + 1) * rowsPerBlock;
    const qsizetype rowsInBlocks =
        blocksLeft > 0 ? blockEnd - m_sheet.firstRow + (blocksLeft - 1) * rowsPerBlock : 0;
    m_sheet.room = int(std::min<qsizetype>(rowLimit - m_sheet.firstRow, rowsInBlocks));
    if (m_sheet.firstRow == rowLimit && cellDimensions[1] < quint32(rowLimit))
        throwUnreadable("its sheet " + sheetName + " is full, as its empty rows are formatted down to row "
                        + QString::number(rowLimit));
    if (m_sheet.room <= 0)
        throwUnreadable("its sheet " + sheetName + " is full");
}

std::array<quint32, 4> unitedDimensions(const std::array<quint32, 4> &one,
                                        const std::array<quint32, 4> &other)
{
    const auto isEmpty = [](const std::array<quint32, 4> &dimensions) {
        return dimensions[0] >= dimensions[1] || dimensions[2] >= dimensions[3];
    };
    if (isEmpty(one))
        return other;
    if (isEmpty(other))
        return one;
    return {std::min(one[0], other[0]), std::max(one[1], other[1]), std::min(one[2], other[2]),
            std::max(one[3], other[3])};
}

} // namespace tarvello::xls
