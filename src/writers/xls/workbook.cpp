#include "writers/xls/workbook.h"

#include "writers/xls/records.h"

namespace tarvello::xls {

namespace {

constexpr qsizetype cellSize = 10;
constexpr qsizetype rowInfoSize = recordHeadSize + 16;
constexpr qsizetype textsPerPlace = 8;
constexpr qsizetype mostTextBuckets = 128;
constexpr qsizetype rowIndexHeadSize = 16;
constexpr qsizetype dimensionsSize = recordHeadSize + 14;

qsizetype divideUp(qsizetype count, qsizetype unit)
{
    return (count + unit - 1) / unit;
}

/// Adds the rows, their cells and the end of the block, and returns where the end is.
qsizetype addBlock(Fields &stream, const WorkbookTemplate::Block &block)
{
    const qsizetype start = stream.size();
    stream.raw(block.rows.bytes()).raw(block.cells.bytes());

    // How far back the first row is, and then where each row's cells begin: the first's from the end of the
    // first row, each other's from those of the row before.
    const qsizetype end = stream.size();
    Fields offsets;
    offsets.u32(end - start).u16(block.rows.size() - rowInfoSize + block.cellStarts.first());
    for (qsizetype row = 1; row < block.cellStarts.size(); ++row)
        offsets.u16(block.cellStarts.at(row) - block.cellStarts.at(row - 1));
    addRecord(stream, RowBlockEnd, offsets);
    return end;
}

} // namespace

Workbook::Workbook(std::shared_ptr<const WorkbookTemplate> source)
    : m_source(std::move(source))
    , m_textNumbers(m_source->texts().numbers)
{
    // The sheet's own rows that the rows added go on after
    for (const Block &own : m_source->sheet().ownBlocks) {
        if (m_block.rowCount > 0)
            finishBlock();
        m_block = own;
    }
}

void Workbook::addRow(const QStringList &cells)
{
    const WorkbookTemplate::Sheet &sheet = m_source->sheet();
    Q_ASSERT(!isFull() && cells.size() <= WorkbookTemplate::columnLimit);
    const int row = sheet.firstRow + m_rowCount;
    if ((row - sheet.blocksFrom) % WorkbookTemplate::rowsPerBlock == 0 && m_block.rowCount > 0)
        finishBlock();

    m_block.cellStarts += m_block.cells.size();
    int firstColumn = 0;
    int endColumn = 0;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (cells.at(column).isEmpty())
            continue;
        m_block.cells.u16(TextCell).u16(cellSize).u16(row).u16(column);
        m_block.cells.u16(sheet.columnFormats.at(column)).u32(numberOf(cells.at(column).left(longestText)));
        ++m_cellCount;
        if (endColumn == 0)
            firstColumn = int(column);
        endColumn = int(column) + 1;
    }
    addRecord(m_block.rows, RowInfo,
              Fields()
                  .u16(row)
                  .u16(firstColumn)
                  .u16(endColumn)
                  .u16(sheet.rowHeight)
                  .zeros(4)
                  .u16(sheet.rowOptions)
                  .u16(sheet.cellFormat));
    if (m_block.rowCount++ == 0)
        m_block.firstRow = row;
    if (endColumn > 0) {
        m_firstColumn = std::min(m_firstColumn, firstColumn);
        m_endColumn = std::max(m_endColumn, endColumn);
    }
    ++m_rowCount;
}

qsizetype Workbook::numberOf(const QString &text)
{
    if (const auto known = m_textNumbers.constFind(text); known != m_textNumbers.cend())
        return *known;

    const QByteArray encoded = characters(text);
    const qsizetype room = m_textBlocks.size() == 1 ? m_source->texts().room : textBlockSize;
    if (m_textBlocks.last().size() + 2 + encoded.size() > room)
        m_textBlocks.emplaceBack();
    const qsizetype number = m_source->texts().count + m_newTextCount++;
    if (number % textsPerPlace == 0)
        m_newTextPlaces += {.block = m_textBlocks.size() - 1, .inBlock = m_textBlocks.last().size()};
    m_textBlocks.last().u16(text.size()).raw(encoded);
    m_textNumbers.insert(text, number);
    return number;
}

void Workbook::finishBlock()
{
    m_blockEnds += addBlock(m_blocks, m_block);
    m_block = {};
}

/// The sheet's rows and columns, from the first row from which blocks are counted
std::array<quint32, 4> Workbook::dimensions() const
{
    const WorkbookTemplate::Sheet &sheet = m_source->sheet();
    if (m_endColumn == 0)
        return sheet.dimensions;
    return unitedDimensions(sheet.dimensions,
                            {quint32(sheet.blocksFrom), quint32(sheet.firstRow + m_rowCount),
                             quint32(m_firstColumn), quint32(m_endColumn)});
}

/// The block that is being filled, and after it the sheet's empty rows that the rows added did not reach
QList<WorkbookTemplate::Block> Workbook::lastBlocks() const
{
    const WorkbookTemplate::Sheet &sheet = m_source->sheet();
    const auto groupOf = [&sheet](int row) {
        return (row - sheet.blocksFrom) / WorkbookTemplate::rowsPerBlock;
    };
    QList<Block> blocks;
    if (m_block.rowCount > 0)
        blocks += m_block;
    for (const WorkbookTemplate::EmptyRow &empty : sheet.emptyRows) {
        if (empty.row < sheet.firstRow + m_rowCount)
            continue;
        if (blocks.isEmpty() || groupOf(blocks.last().firstRow) != groupOf(empty.row))
            blocks += Block{.firstRow = empty.row};
        Block &block = blocks.last();
        block.rows.raw(empty.record);
        block.cellStarts += block.cells.size();
        ++block.rowCount;
    }
    return blocks;
}

QByteArray Workbook::bytes() const
{
    const WorkbookTemplate::Texts &texts = m_source->texts();
    const WorkbookTemplate::Sheet &sheet = m_source->sheet();
    const QByteArray &stream = m_source->stream();
    const QList<Edit> &edits = m_source->edits();
    Fields lastBlock;
    QList<qsizetype> lastBlockEnds;
    for (const Block &block : lastBlocks())
        lastBlockEnds += addBlock(lastBlock, block);
    const qsizetype blockCount = sheet.blockEnds.size() + m_blockEnds.size() + lastBlockEnds.size();
    const bool hasTexts = texts.exists || m_newTextCount > 0;

    // Where each edit lands, and how far it moves what follows
    const auto sizeOf = [&](const Edit &edit) -> qsizetype {
        switch (edit.kind) {
        case Edit::Texts:
            return hasTexts ? texts.head + newTextsSize() : 0;
        case Edit::TextsIndex:
            return hasTexts ? recordHeadSize + 2 + 8 * divideUp(textCount(), textsPerBucket()) : 0;
        case Edit::RowIndex:
            return recordHeadSize + rowIndexHeadSize + 4 * blockCount;
        case Edit::NewRows:
            return m_blocks.size() + lastBlock.size();
        case Edit::Dimensions:
            return edit.from == edit.to ? dimensionsSize : edit.to - edit.from;
        default:
            return edit.to - edit.from;
        }
    };
    QList<qsizetype> starts;
    QList<qsizetype> shifts; // after each edit
    qsizetype textsAt = 0;
    qsizetype newRowsAt = 0;
    for (const Edit &edit : edits) {
        starts += edit.from + (shifts.isEmpty() ? 0 : shifts.last());
        shifts += (shifts.isEmpty() ? 0 : shifts.last()) + sizeOf(edit) - (edit.to - edit.from);
        if (edit.kind == Edit::Texts)
            textsAt = starts.last();
        if (edit.kind == Edit::NewRows)
            newRowsAt = starts.last();
    }
    const auto moved = [&](qsizetype position) {
        const auto after = std::ranges::upper_bound(edits, position, {}, &Edit::to);
        return after == edits.begin() ? position : position + shifts.at(after - edits.begin() - 1);
    };

    QByteArrayList pieces;
    qsizetype kept = 0;
    for (const Edit &edit : edits) {
        pieces += stream.sliced(kept, edit.from - kept);
        kept = edit.to;
        const QByteArrayView old = QByteArrayView(stream).sliced(edit.from, edit.to - edit.from);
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
            if (texts.exists) {
                QByteArray table = old.first(texts.head).toByteArray();
                qToLittleEndian<quint32>(texts.references + m_cellCount, table.data() + recordHeadSize);
                qToLittleEndian<quint32>(textCount(), table.data() + recordHeadSize + 4);
                qToLittleEndian<quint16>(texts.head - texts.lastRecord - recordHeadSize + firstBlock.size(),
                                         table.data() + texts.lastRecord + 2);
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
            const auto [firstRow, endRow, firstColumn, endColumn] = dimensions();
            Fields rowIndex;
            rowIndex.u32(0).u32(firstRow).u32(endRow);
            rowIndex.u32(sheet.columnWidths == 0 ? 0 : moved(sheet.columnWidths));
            for (const qsizetype end : sheet.blockEnds)
                rowIndex.u32(moved(end));
            for (const qsizetype end : m_blockEnds)
                rowIndex.u32(newRowsAt + end);
            for (const qsizetype end : lastBlockEnds)
                rowIndex.u32(newRowsAt + m_blocks.size() + end);
            addRecord(content, RowIndex, rowIndex);
            break;
        }
        case Edit::Dimensions: {
            const auto [firstRow, endRow, firstColumn, endColumn] = dimensions();
            const Fields fields = Fields().u32(firstRow).u32(endRow).u16(firstColumn).u16(endColumn);
            if (old.isEmpty())
                addRecord(content, Dimensions, Fields(fields).u16(0));
            else
                content.raw(old.first(recordHeadSize))
                    .raw(fields.bytes())
                    .raw(old.sliced(recordHeadSize + 12));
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
    pieces += stream.sliced(kept);
    return m_source->file().bytesWith(m_source->streamName(), pieces);
}

qsizetype Workbook::textCount() const
{
    return m_source->texts().count + m_newTextCount;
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
    const WorkbookTemplate::Texts &texts = m_source->texts();
    QList<TextPlace> blocks{{textsAt + texts.head, texts.head - texts.lastRecord}};
    for (qsizetype block = 1; block < m_textBlocks.size(); ++block)
        blocks +=
            {blocks.last().position + m_textBlocks.at(block - 1).size() + recordHeadSize, recordHeadSize};

    const qsizetype perBucket = textsPerBucket();
    const qsizetype firstNewPlace = divideUp(texts.count, textsPerPlace) * textsPerPlace;
    Fields index;
    index.u16(perBucket);
    for (qsizetype first = 0; first < textCount(); first += perBucket) {
        if (first < texts.count) {
            const TextPlace &place = texts.places.at(first / textsPerPlace);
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

std::shared_ptr<const WorkbookTemplate> readTemplate(const QByteArray &file, const QString &sheetName)
{
    auto source = std::make_shared<const WorkbookTemplate>(file, sheetName);
    // A sheet with room for one row is full once it has it.
    Workbook trial(source);
    const bool hasRow = source->sheet().room > 1;
    if (hasRow)
        trial.addRow({sheetName, {}, sheetName});
    QString fault;
    try {
        const WorkbookTemplate again(trial.bytes(), sheetName);
        if (again.sheet().firstRow == source->sheet().firstRow + int(hasRow)
            && again.texts().count >= source->texts().count)
            return source;
    } catch (const Error &error) {
        fault = " (" + error.description() + ")";
    }
    throwDamaged("a copy of it with a row added does not read back" + fault);
}

} // namespace tarvello::xls
