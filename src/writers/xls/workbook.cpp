#include "writers/xls/workbook.h"

#include "writers/xls/records.h"

namespace tarvello::xls {

/// A record of the stream that was read
struct StoredRecord
{
    quint16 type;
    qsizetype offset;
    QByteArrayView content;
    int level; ///< 1 for the part's own records, more for those of a part within it

    qsizetype end() const { return offset + recordHeadSize + content.size(); }
};

namespace {

constexpr qsizetype cellSize = 10;
constexpr qsizetype rowInfoSize = recordHeadSize + 16;
constexpr int rowsPerBlock = 32;
constexpr int columnLimit = 256;
constexpr int defaultFormat = 15; // of a cell that has none of its own
constexpr qsizetype textsPerPlace = 8;
constexpr qsizetype mostTextBuckets = 128;
constexpr qsizetype rowIndexHeadSize = 16;
constexpr qsizetype mostRowBlocks = (longestRecord - rowIndexHeadSize) / 4;

qsizetype divideUp(qsizetype count, qsizetype unit)
{
    return (count + unit - 1) / unit;
}

bool isCell(quint16 type)
{
    switch (type) {
    case Formula:
    case BlankCell:
    case BlankCells:
    case NumberCell:
    case NumberCells:
    case CompactNumberCell:
    case OwnTextCell:
    case RichTextCell:
    case TextCell:
    case TruthCell:
    case RowInfo:
        return true;
    default:
        return false;
    }
}

/// Records that belong to the cells without being one
bool isPartOfCells(quint16 type)
{
    return type == FormulaText || type == ArrayFormula || type == SharedFormula || type == DataTable
           || type == RowBlockEnd || type == Continuation;
}

/// The records of the part that begins at `offset`, to its end.
QList<StoredRecord> partAt(QByteArrayView stream, qsizetype offset)
{
    QList<StoredRecord> records;
    int level = 0;
    do {
        const quint16 type = u16At(stream, offset);
        const quint16 size = u16At(stream, offset + 2);
        if (size > longestRecord || offset + recordHeadSize + size > stream.size()
            || (records.isEmpty() && type != BeginOfPart))
            throwNotAWorkbook();
        if (type == BeginOfPart)
            ++level;
        records += {type, offset, stream.sliced(offset + recordHeadSize, size), level};
        if (type == EndOfPart)
            --level;
        offset = records.last().end();
    } while (level > 0);
    return records;
}

bool isBiff8Part(const StoredRecord &begin, Part part)
{
    return u16At(begin.content, 0) == biff8 && u16At(begin.content, 2) == part;
}

/// A sheet's name in its entry
QString nameIn(QByteArrayView entry)
{
    const quint8 length = u8At(entry, 6);
    const bool isWide = u8At(entry, 7) & 1;
    QString name;
    for (qsizetype index = 0; index < length; ++index)
        name += QChar(isWide ? u16At(entry, 8 + 2 * index) : u8At(entry, 8 + index));
    return name;
}

/// Reads a table of texts over the records that hold it, where a text may go on from one record to the next.
class TextReader
{
public:
    explicit TextReader(const QList<StoredRecord> &records) : m_records(records) {}

    qsizetype recordStart() const { return m_records.at(m_record).offset; }
    qsizetype inRecord() const { return recordHeadSize + m_offset; }

    /// A text begins in the next record if this one has come to its end.
    void startText()
    {
        if (atRecordEnd())
            nextRecord();
    }

    template<typename Number>
    Number take()
    {
        Number value = 0;
        for (qsizetype byte = 0; byte < qsizetype(sizeof(Number)); ++byte) {
            if (atRecordEnd())
                nextRecord();
            value |= Number(u8At(content(), m_offset++)) << (8 * byte);
        }
        return value;
    }

    void skip(qint64 count)
    {
        while (count > 0) {
            if (atRecordEnd())
                nextRecord();
            const qsizetype step = std::min<qint64>(count, content().size() - m_offset);
            m_offset += step;
            count -= step;
        }
    }

    /// The characters of a text; where they go on in another record, that begins with their width again.
    QString characters(qsizetype count, bool isWide)
    {
        QString text;
        while (count > 0) {
            if (atRecordEnd()) {
                nextRecord();
                isWide = u8At(content(), m_offset++) & 1;
            }
            const qsizetype taken =
                std::min<qsizetype>(count, (content().size() - m_offset) / (isWide ? 2 : 1));
            if (taken == 0)
                throwNotAWorkbook();
            for (qsizetype index = 0; index < taken; ++index)
                text += QChar(isWide ? u16At(content(), m_offset + 2 * index)
                                     : u8At(content(), m_offset + index));
            m_offset += taken * (isWide ? 2 : 1);
            count -= taken;
        }
        return text;
    }

private:
    QByteArrayView content() const { return m_records.at(m_record).content; }
    bool atRecordEnd() const { return m_offset == content().size(); }

    void nextRecord()
    {
        if (++m_record == m_records.size())
            throwNotAWorkbook();
        m_offset = 0;
    }

    const QList<StoredRecord> &m_records;
    qsizetype m_record = 0;
    qsizetype m_offset = 8; // after the counts
};

} // namespace

Workbook::Workbook(const QByteArray &file, const QString &sheetName)
    : m_file(file)
    , m_textsHead(recordHeadSize + 8)
    , m_firstBlockRoom(textBlockSize)
    , m_columnFormats(columnLimit, defaultFormat)
{
    const std::optional<QByteArray> stream = m_file.stream(u"Workbook");
    if (!stream)
        throwNotAWorkbook();
    m_stream = *stream;

    const QList<StoredRecord> globals = partAt(m_stream, 0);
    if (!isBiff8Part(globals.first(), Globals))
        throwNotAWorkbook();
    QList<std::pair<qsizetype, QString>> sheets;
    qsizetype textsEnd = -1;
    bool hasTextsIndex = false;
    for (qsizetype index = 0; index < globals.size(); ++index) {
        const StoredRecord &record = globals.at(index);
        switch (record.type) {
        case Password:
            throwNotAWorkbook("it is protected by a password");
        case SheetEntry:
            addEdit(Edit::SheetPlace, record.offset, record.end());
            // Only a worksheet takes rows.
            sheets +=
                {u32At(record.content, 0), u8At(record.content, 5) == 0 ? nameIn(record.content) : QString()};
            break;
        case SharedTexts: {
            if (m_hasTexts)
                throwNotAWorkbook();
            QList<StoredRecord> texts{record};
            while (index + 1 < globals.size() && globals.at(index + 1).type == Continuation)
                texts += globals.at(++index);
            readTexts(texts);
            // New texts go on in the last record: a reader may expect the first one in the first record.
            m_lastTextsRecord = texts.last().offset - record.offset;
            m_textsHead = texts.last().end() - record.offset;
            m_firstBlockRoom = longestRecord - texts.last().content.size();
            textsEnd = texts.last().end();
            addEdit(Edit::Texts, record.offset, textsEnd);
            break;
        }
        case SharedTextsIndex:
            hasTextsIndex = true;
            addEdit(Edit::TextsIndex, record.offset, record.end());
            break;
        case EndOfPart:
            if (!m_hasTexts)
                addEdit(Edit::Texts, record.offset, record.offset);
            if (!hasTextsIndex) {
                const qsizetype at = m_hasTexts ? textsEnd : record.offset;
                addEdit(Edit::TextsIndex, at, at);
            }
            break;
        default:
            break;
        }
    }

    // The parts lie apart, so that each can change without the others.
    QList<std::pair<qsizetype, qsizetype>> parts{{0, globals.last().end()}};
    for (const auto &[offset, name] : std::as_const(sheets)) {
        const QList<StoredRecord> records = partAt(m_stream, offset);
        parts += {offset, records.last().end()};
        if (m_room == 0 && name.compare(sheetName, Qt::CaseInsensitive) == 0
            && isBiff8Part(records.first(), Worksheet)) {
            readSheet(records, sheetName);
            continue;
        }
        for (const StoredRecord &record : records) {
            if (record.level == 1 && record.type == RowIndex) {
                if (record.content.size() < rowIndexHeadSize || record.content.size() % 4 != 0)
                    throwNotAWorkbook();
                addEdit(Edit::OtherRowIndex, record.offset, record.end());
            }
        }
    }
    if (m_room == 0)
        throwNotAWorkbook("it has no sheet " + sheetName);

    std::ranges::sort(parts);
    for (qsizetype index = 1; index < parts.size(); ++index) {
        if (parts.at(index).first < parts.at(index - 1).second)
            throwNotAWorkbook();
    }
    std::ranges::stable_sort(m_edits, {}, &Edit::from);
    for (qsizetype index = 1; index < m_edits.size(); ++index) {
        if (m_edits.at(index).from < m_edits.at(index - 1).to)
            throwNotAWorkbook();
    }
}

void Workbook::readTexts(const QList<StoredRecord> &records)
{
    constexpr int isWide = 0x01, hasPhonetics = 0x04, hasRuns = 0x08;
    m_hasTexts = true;
    m_oldReferences = u32At(records.first().content, 0);
    const quint32 count = u32At(records.first().content, 4);
    TextReader reader(records);
    for (quint32 number = 0; number < count; ++number) {
        reader.startText();
        if (number % textsPerPlace == 0)
            m_oldTextPlaces += {reader.recordStart() + reader.inRecord(), reader.inRecord()};
        const quint16 length = reader.take<quint16>();
        const quint8 options = reader.take<quint8>();
        const quint16 runs = options & hasRuns ? reader.take<quint16>() : 0;
        const quint32 phonetics = options & hasPhonetics ? reader.take<quint32>() : 0;
        const QString text = reader.characters(length, options & isWide);
        reader.skip(4 * qint64(runs) + phonetics);
        // A text of the rows is looked up among the plain ones.
        if (runs == 0 && phonetics == 0 && !m_textNumbers.contains(text))
            m_textNumbers.insert(text, number);
    }
    m_oldTextCount = count;
}

void Workbook::readSheet(const QList<StoredRecord> &records, const QString &sheetName)
{
    constexpr int customHeight = 0x01, unsyncedRow = 0x40;
    // A new index follows the sheet's beginning, and what must come right after that.
    const qsizetype indexBefore = records.size() > 1 && records.at(1).type == Uncalculated ? 2 : 1;
    bool hasIndex = false;
    bool hasRows = false;
    int lastRow = 0;
    std::optional<qsizetype> dimensionsEnd;
    qsizetype cellsEnd = 0;
    for (const StoredRecord &record : records) {
        if (record.level != 1)
            continue;
        const QByteArrayView content = record.content;
        if (isCell(record.type)) {
            const int row = u16At(content, 0);
            m_oldFirstRow = hasRows ? std::min(m_oldFirstRow, row) : row;
            lastRow = hasRows ? std::max(lastRow, row) : row;
            hasRows = true;
            cellsEnd = record.end();
            continue;
        }
        if (isPartOfCells(record.type) && cellsEnd == record.offset) {
            if (record.type == RowBlockEnd)
                m_oldBlockEnds += record.offset;
            cellsEnd = record.end();
            continue;
        }
        switch (record.type) {
        case RowIndex:
            hasIndex = true;
            addEdit(Edit::RowIndex, record.offset, record.end());
            break;
        case DefaultColumnWidth:
            m_columnWidths = record.offset;
            break;
        case DefaultRowHeight:
            if (u16At(content, 0) & customHeight)
                m_rowOptions |= unsyncedRow;
            m_rowHeight = u16At(content, 2);
            break;
        case ColumnInfo:
            for (int column = u16At(content, 0); column <= std::min<int>(u16At(content, 2), columnLimit - 1);
                 ++column)
                m_columnFormats[column] = u16At(content, 6);
            break;
        case Dimensions:
            if (content.size() < 14 || dimensionsEnd)
                throwNotAWorkbook();
            m_oldDimensions = {u32At(content, 0), u32At(content, 4), u16At(content, 8), u16At(content, 10)};
            addEdit(Edit::Dimensions, record.offset, record.end());
            dimensionsEnd = record.end();
            cellsEnd = std::max(cellsEnd, record.end());
            break;
        default:
            break;
        }
    }
    if (!dimensionsEnd)
        throwNotAWorkbook();
    if (!hasIndex)
        addEdit(Edit::RowIndex, records.at(indexBefore).offset, records.at(indexBefore).offset);
    addEdit(Edit::NewRows, cellsEnd, cellsEnd);

    // The sheet's index has room for so many row blocks, each of which starts at a multiple of their size.
    m_firstRow = hasRows ? lastRow + 1 : 0;
    const qsizetype blocksLeft = mostRowBlocks - m_oldBlockEnds.size();
    const qsizetype rowsInBlocks =
        blocksLeft > 0 ? rowsPerBlock - m_firstRow % rowsPerBlock + (blocksLeft - 1) * rowsPerBlock : 0;
    m_room = int(std::min<qsizetype>(rowLimit - m_firstRow, rowsInBlocks));
    if (m_room <= 0)
        throwNotAWorkbook("its sheet " + sheetName + " is full");
}

void Workbook::addRow(const QStringList &cells)
{
    Q_ASSERT(!isFull() && cells.size() <= columnLimit);
    const int row = m_firstRow + m_rowCount;
    if (row % rowsPerBlock == 0 && !m_blockRows.isEmpty())
        finishBlock();

    BlockRow blockRow{.firstColumn = 0, .endColumn = 0, .cellsSize = 0};
    const qsizetype start = m_blockCells.size();
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (cells.at(column).isEmpty())
            continue;
        m_blockCells.u16(TextCell).u16(cellSize).u16(row).u16(column);
        m_blockCells.u16(m_columnFormats.at(column)).u32(numberOf(cells.at(column).left(longestText)));
        ++m_cellCount;
        if (blockRow.endColumn == 0)
            blockRow.firstColumn = int(column);
        blockRow.endColumn = int(column) + 1;
    }
    blockRow.cellsSize = m_blockCells.size() - start;
    if (blockRow.endColumn > 0) {
        m_firstColumn = std::min(m_firstColumn, blockRow.firstColumn);
        m_endColumn = std::max(m_endColumn, blockRow.endColumn);
    }
    m_blockRows += blockRow;
    ++m_rowCount;
}

qsizetype Workbook::numberOf(const QString &text)
{
    if (const auto known = m_textNumbers.constFind(text); known != m_textNumbers.cend())
        return *known;

    const QByteArray encoded = characters(text);
    const qsizetype room = m_textBlocks.size() == 1 ? m_firstBlockRoom : textBlockSize;
    if (m_textBlocks.last().size() + 2 + encoded.size() > room)
        m_textBlocks.emplaceBack();
    const qsizetype number = m_oldTextCount + m_newTextCount++;
    if (number % textsPerPlace == 0)
        m_newTextPlaces += {.block = m_textBlocks.size() - 1, .inBlock = m_textBlocks.last().size()};
    m_textBlocks.last().u16(text.size()).raw(encoded);
    m_textNumbers.insert(text, number);
    return number;
}

void Workbook::finishBlock()
{
    const int firstRow = m_firstRow + m_rowCount - int(m_blockRows.size());
    m_blockEnds += addBlock(m_blocks, firstRow, m_blockRows, m_blockCells);
    m_blockRows.clear();
    m_blockCells = {};
}

/// Adds the row records, the cells and the end of a block, and returns where the end is.
qsizetype Workbook::addBlock(Fields &stream, int firstRow, const QList<BlockRow> &rows,
                             const Fields &cells) const
{
    constexpr int defaultRowFormat = 15;
    const qsizetype start = stream.size();
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const BlockRow &row = rows.at(index);
        addRecord(stream, RowInfo,
                  Fields()
                      .u16(firstRow + index)
                      .u16(row.firstColumn)
                      .u16(row.endColumn)
                      .u16(m_rowHeight)
                      .zeros(4)
                      .u16(m_rowOptions)
                      .u16(defaultRowFormat));
    }
    stream.raw(cells.bytes());

    // How far back the first row is, and then how far each row's cells are from those of the row before.
    const qsizetype end = stream.size();
    Fields offsets;
    offsets.u32(end - start).u16((rows.size() - 1) * rowInfoSize);
    for (qsizetype index = 1; index < rows.size(); ++index)
        offsets.u16(rows.at(index - 1).cellsSize);
    addRecord(stream, RowBlockEnd, offsets);
    return end;
}

QByteArray Workbook::bytes() const
{
    Fields lastBlock;
    const qsizetype lastBlockEnd =
        m_blockRows.isEmpty() ? -1
                              : addBlock(lastBlock, m_firstRow + m_rowCount - int(m_blockRows.size()),
                                         m_blockRows, m_blockCells);
    const qsizetype blockCount = m_oldBlockEnds.size() + m_blockEnds.size() + (lastBlockEnd < 0 ? 0 : 1);
    const bool hasTexts = m_hasTexts || m_newTextCount > 0;

    // Where each edit lands, and how far it moves what follows
    const auto sizeOf = [&](const Edit &edit) -> qsizetype {
        switch (edit.kind) {
        case Edit::Texts:
            return hasTexts ? (m_hasTexts ? edit.to - edit.from : m_textsHead) + newTextsSize() : 0;
        case Edit::TextsIndex:
            return hasTexts ? recordHeadSize + 2 + 8 * divideUp(textCount(), textsPerBucket()) : 0;
        case Edit::RowIndex:
            return recordHeadSize + rowIndexHeadSize + 4 * blockCount;
        case Edit::NewRows:
            return m_blocks.size() + lastBlock.size();
        default:
            return edit.to - edit.from;
        }
    };
    QList<qsizetype> starts;
    QList<qsizetype> shifts; // after each edit
    qsizetype textsAt = 0;
    qsizetype newRowsAt = 0;
    for (const Edit &edit : m_edits) {
        starts += edit.from + (shifts.isEmpty() ? 0 : shifts.last());
        shifts += (shifts.isEmpty() ? 0 : shifts.last()) + sizeOf(edit) - (edit.to - edit.from);
        if (edit.kind == Edit::Texts)
            textsAt = starts.last();
        if (edit.kind == Edit::NewRows)
            newRowsAt = starts.last();
    }
    const auto moved = [&](qsizetype position) {
        const auto after = std::ranges::upper_bound(m_edits, position, {}, &Edit::to);
        return after == m_edits.begin() ? position : position + shifts.at(after - m_edits.begin() - 1);
    };

    QByteArrayList pieces;
    qsizetype kept = 0;
    for (qsizetype index = 0; index < m_edits.size(); ++index) {
        const Edit &edit = m_edits.at(index);
        pieces += m_stream.sliced(kept, edit.from - kept);
        kept = edit.to;
        const QByteArrayView old = QByteArrayView(m_stream).sliced(edit.from, edit.to - edit.from);
        Fields content;
        switch (edit.kind) {
        case Edit::SheetPlace:
            content.raw(old.first(recordHeadSize)).u32(moved(u32At(old, recordHeadSize)));
            content.raw(old.sliced(recordHeadSize + 4));
            break;
        case Edit::Texts: {
            if (!hasTexts)
                break;
            const Fields &firstBlock = m_textBlocks.first();
            if (m_hasTexts) {
                QByteArray table = old.toByteArray();
                qToLittleEndian<quint32>(m_oldReferences + m_cellCount, table.data() + recordHeadSize);
                qToLittleEndian<quint32>(textCount(), table.data() + recordHeadSize + 4);
                char *lastSize = table.data() + m_lastTextsRecord + 2;
                qToLittleEndian<quint16>(qFromLittleEndian<quint16>(lastSize) + firstBlock.size(), lastSize);
                content.raw(table);
            } else {
                content.u16(SharedTexts).u16(8 + firstBlock.size()).u32(m_cellCount).u32(m_newTextCount);
            }
            content.raw(firstBlock.bytes());
            for (qsizetype block = 1; block < m_textBlocks.size(); ++block)
                addRecord(content, Continuation, m_textBlocks.at(block));
            break;
        }
        case Edit::TextsIndex:
            if (hasTexts)
                addRecord(content, SharedTextsIndex, textsIndex(moved, textsAt));
            break;
        case Edit::OtherRowIndex: {
            content.raw(old.first(recordHeadSize + 12));
            const quint32 columnWidths = u32At(old, recordHeadSize + 12);
            content.u32(columnWidths == 0 ? 0 : moved(columnWidths));
            for (qsizetype at = recordHeadSize + rowIndexHeadSize; at < old.size(); at += 4)
                content.u32(moved(u32At(old, at)));
            break;
        }
        case Edit::RowIndex: {
            const int endRow = m_firstRow + m_rowCount;
            Fields rowIndex;
            rowIndex.u32(0).u32(m_firstRow > 0 ? m_oldFirstRow : 0).u32(endRow);
            rowIndex.u32(m_columnWidths == 0 ? 0 : moved(m_columnWidths));
            for (const qsizetype end : m_oldBlockEnds)
                rowIndex.u32(moved(end));
            for (const qsizetype end : m_blockEnds)
                rowIndex.u32(newRowsAt + end);
            if (lastBlockEnd >= 0)
                rowIndex.u32(newRowsAt + m_blocks.size() + lastBlockEnd);
            addRecord(content, RowIndex, rowIndex);
            break;
        }
        case Edit::Dimensions: {
            auto [firstRow, endRow, firstColumn, endColumn] = m_oldDimensions;
            if (m_endColumn > 0) {
                const bool wasEmpty = endRow <= firstRow || endColumn <= firstColumn;
                const quint32 newEndRow = m_firstRow + m_rowCount;
                firstRow = wasEmpty ? m_firstRow : std::min<quint32>(firstRow, m_firstRow);
                endRow = wasEmpty ? newEndRow : std::max(endRow, newEndRow);
                firstColumn = wasEmpty ? m_firstColumn : std::min<quint32>(firstColumn, m_firstColumn);
                endColumn = wasEmpty ? m_endColumn : std::max<quint32>(endColumn, m_endColumn);
            }
            content.raw(old.first(recordHeadSize)).u32(firstRow).u32(endRow).u16(firstColumn).u16(endColumn);
            content.raw(old.sliced(recordHeadSize + 12));
            break;
        }
        case Edit::NewRows:
            // Whole, without a copy
            pieces += m_blocks.bytes();
            content = lastBlock;
            break;
        }
        pieces += content.bytes();
    }
    pieces += m_stream.sliced(kept);
    return m_file.bytesWith(u"Workbook", pieces);
}

qsizetype Workbook::textCount() const
{
    return m_oldTextCount + m_newTextCount;
}

qsizetype Workbook::textsPerBucket() const
{
    return std::max(textsPerPlace,
                    divideUp(divideUp(textCount(), mostTextBuckets), textsPerPlace) * textsPerPlace);
}

/// Of the new texts in the table, where the first of them go on in a record of the table.
qsizetype Workbook::newTextsSize() const
{
    qsizetype size = 0;
    for (const Fields &block : m_textBlocks)
        size += recordHeadSize + block.size();
    return size - recordHeadSize;
}

/// Where every so many texts begin, so that a reader can find one without reading those before it.
Fields Workbook::textsIndex(const std::function<qsizetype(qsizetype)> &moved, qsizetype textsAt) const
{
    // Where each block of new texts begins, and how far that is into its record
    QList<TextPlace> blocks{{textsAt + m_textsHead, m_textsHead - m_lastTextsRecord}};
    for (qsizetype block = 1; block < m_textBlocks.size(); ++block)
        blocks +=
            {blocks.last().position + m_textBlocks.at(block - 1).size() + recordHeadSize, recordHeadSize};

    const qsizetype perBucket = textsPerBucket();
    const qsizetype firstNewPlace = divideUp(m_oldTextCount, textsPerPlace) * textsPerPlace;
    Fields index;
    index.u16(perBucket);
    for (qsizetype first = 0; first < textCount(); first += perBucket) {
        if (first < m_oldTextCount) {
            const TextPlace &place = m_oldTextPlaces.at(first / textsPerPlace);
            index.u32(moved(place.position)).u16(place.inRecord);
        } else {
            const NewTextPlace &place = m_newTextPlaces.at((first - firstNewPlace) / textsPerPlace);
            const TextPlace &block = blocks.at(place.block);
            index.u32(block.position + place.inBlock).u16(block.inRecord + place.inBlock);
        }
        index.u16(0);
    }
    return index;
}

} // namespace tarvello::xls
