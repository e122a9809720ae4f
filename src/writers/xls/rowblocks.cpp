#include "writers/xls/rowblocks.h"

#include "writers/xls/storedrecords.h"

#include <map>

namespace tarvello::xls {

void RowSegment::add(const StoredRecord &record)
{
    start = start < 0 ? record.offset : start;
    records += &record;
    end = record.end();
}

/// The sheet's own rows, in the blocks of rows that Excel makes of them, from the row `blocksFrom`. A cell's
/// other records stay with it, and each row points at its first cell, or where that would be.
QList<WorkbookTemplate::Block> blocksOf(const QList<const StoredRecord *> &records, QByteArrayView stream,
                                        int blocksFrom)
{
    struct CellAt
    {
        int row;
        qsizetype at;
    };
    std::map<int, WorkbookTemplate::Block> blocks;
    std::map<int, QList<int>> rows;
    std::map<int, QList<CellAt>> cells;
    int block = 0;
    for (const StoredRecord *record : records) {
        const QByteArrayView whole = stream.sliced(record->offset, record->end() - record->offset);
        if (record->type == RowInfo || isCell(record->type)) {
            const int row = u16At(record->content, 0);
            block = (row - blocksFrom) / WorkbookTemplate::rowsPerBlock;
            WorkbookTemplate::Block &each = blocks[block];
            each.firstRow = each.rows.size() + each.cells.size() == 0 ? row : std::min(each.firstRow, row);
            if (record->type == RowInfo) {
                rows[block] += row;
                each.rows.raw(whole);
                ++each.rowCount;
                continue;
            }
            cells[block] += {row, each.cells.size()};
        }
        blocks[block].cells.raw(whole);
    }
    QList<WorkbookTemplate::Block> made;
    for (auto &[number, each] : blocks) {
        for (const int row : std::as_const(rows[number])) {
            const QList<CellAt> &inBlock = cells[number];
            const auto first =
                std::ranges::find_if(inBlock, [row](const CellAt &cell) { return cell.row >= row; });
            each.cellStarts += first == inBlock.end() ? each.cells.size() : first->at;
        }
        made += std::move(each);
    }
    return made;
}

/// A row counts as used where it holds a cell, or has a format of its own: its height or its being hidden
/// alone do not make it so.
bool isUsedRow(const StoredRecord &record)
{
    constexpr int formattedRow = 0x80;
    return record.type != RowInfo || (u16At(record.content, 12) & formattedRow) != 0;
}

/// The blocks that the rows added from `firstRow` go on in, if they are whole and nothing else lies among
/// them or after them. With `isEveryRowUsed`, a row counts as used where it has a record.
std::optional<RowTail> remadeTail(const QList<RowSegment> &segments, qsizetype cellsEnd,
                                  QByteArrayView stream, int firstRow, int blocksFrom, bool isEveryRowUsed)
{
    const qsizetype count = segments.size() - (segments.last().start < 0 ? 1 : 0);
    const auto hasUsedRow = [&](const RowSegment &segment) {
        return segment.hasUsedRow || (isEveryRowUsed && !segment.records.isEmpty());
    };
    qsizetype first = count - 1;
    while (first >= 0 && !hasUsedRow(segments.at(first)))
        --first;
    // Without a used row, the blocks from the first that has a row
    if (first < 0) {
        first = std::ranges::find_if(segments,
                                     [](const RowSegment &segment) { return !segment.records.isEmpty(); })
                - segments.begin();
    }
    if (first >= count || segments.at(count - 1).end != cellsEnd)
        return std::nullopt;
    RowTail tail{.firstSegment = first};
    QList<const StoredRecord *> own;
    for (qsizetype index = first; index < count; ++index) {
        const RowSegment &segment = segments.at(index);
        if (!segment.isWhole || (index > first && segment.start != segments.at(index - 1).end))
            return std::nullopt;
        for (const StoredRecord *record : segment.records) {
            const bool isEmpty = record->type == RowInfo && !isEveryRowUsed && !isUsedRow(*record)
                                 && u16At(record->content, 0) >= firstRow;
            if (isEmpty)
                tail.emptyRows +=
                    {u16At(record->content, 0),
                     stream.sliced(record->offset, record->end() - record->offset).toByteArray()};
            else
                own += record;
        }
    }
    std::ranges::stable_sort(tail.emptyRows, {}, &WorkbookTemplate::EmptyRow::row);
    tail.ownBlocks = blocksOf(own, stream, blocksFrom);
    if (std::ranges::any_of(tail.ownBlocks,
                            [](const WorkbookTemplate::Block &block) { return block.rowCount == 0; }))
        return std::nullopt;
    return tail;
}

} // namespace tarvello::xls
