#pragma once

#include "writers/xls/workbooktemplate.h"

#include <optional>

/// The blocks of rows of the sheet that takes the rows, as they are read and made anew.
namespace tarvello::xls {

/// The records of a block of rows as the sheet keeps them, with the end of the block if it has one
struct RowSegment
{
    QList<const StoredRecord *> records;
    qsizetype start = -1;
    qsizetype end = -1;
    std::optional<qsizetype> blockEnd; ///< where the record that ends the block is
    bool isWhole = true;               ///< nothing else lies among its records
    bool hasUsedRow = false;           ///< a cell, or a row with a format of its own

    void add(const StoredRecord &record);
};

/// The sheet's own blocks of rows that are made anew, from the one of its last used row on, with the rows
/// of no use after it apart
struct RowTail
{
    qsizetype firstSegment = 0;
    QList<WorkbookTemplate::Block> ownBlocks;
    QList<WorkbookTemplate::EmptyRow> emptyRows;
};

/// The sheet's own rows, in the blocks of rows that Excel makes of them, from the row `blocksFrom`. A cell's
/// other records stay with it, and each row points at its first cell, or where that would be.
QList<WorkbookTemplate::Block> blocksOf(const QList<const StoredRecord *> &records, QByteArrayView stream,
                                        int blocksFrom);

/// A row counts as used where it holds a cell, or has a format of its own: its height or its being hidden
/// alone do not make it so.
bool isUsedRow(const StoredRecord &record);

/// The blocks that the rows added from `firstRow` go on in, if they are whole, nothing else lies among them
/// or after them, and each has a row. With `isEveryRowUsed`, a row counts as used where it has a record.
std::optional<RowTail> remadeTail(const QList<RowSegment> &segments, qsizetype cellsEnd,
                                  QByteArrayView stream, int firstRow, int blocksFrom, bool isEveryRowUsed);

} // namespace tarvello::xls
