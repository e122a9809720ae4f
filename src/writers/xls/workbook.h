#pragma once

#include "writers/xls/compoundfile.h"
#include "writers/xls/fields.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <functional>

namespace tarvello::xls {

struct StoredRecord;

/// A workbook read from a file, with rows of texts added to one of its worksheets after the rows that it
/// holds. All else in the file stays as it was. Rows are encoded as they come, so that bytes() has little
/// left to do.
class Workbook
{
public:
    static constexpr int rowLimit = 65536;

    /// Throws Error, with a text that completes "Cannot read FILE: ", when the file is no workbook of Excel
    /// 97-2003, has no worksheet of that name, or no room in it for a row.
    Workbook(const QByteArray &file, const QString &sheetName);

    /// Of the rows added
    int rowCount() const { return m_rowCount; }
    bool isFull() const { return m_rowCount == m_room; }

    /// A text for each column; an empty one leaves its cell blank. The workbook must not be full.
    void addRow(const QStringList &cells);

    /// The content of the file.
    QByteArray bytes() const;

private:
    /// A change to the bytes of the workbook stream that was read: those from `from` to `to` make way for new
    /// ones. The stream's other bytes stay, some further back.
    struct Edit
    {
        enum Kind {
            SheetPlace,    ///< a sheet's entry, which holds its place in the stream
            Texts,         ///< the table of texts, which the texts of the rows join
            TextsIndex,    ///< where every so many texts begin
            OtherRowIndex, ///< where the row blocks of another sheet end
            RowIndex,      ///< the same for the sheet of the rows
            Dimensions,    ///< the rows and columns that the sheet uses
            NewRows,       ///< the row blocks of the rows
        };
        Kind kind;
        qsizetype from;
        qsizetype to;
    };

    /// Where a text of the stream that was read begins, and how far into its record that is
    struct TextPlace
    {
        qsizetype position;
        qsizetype inRecord;
    };

    /// Where a new text begins
    struct NewTextPlace
    {
        qsizetype block;
        qsizetype inBlock;
    };

    /// A row of the block that is being filled
    struct BlockRow
    {
        int firstColumn;
        int endColumn;
        qsizetype cellsSize;
    };

    void readTexts(const QList<StoredRecord> &records);
    void readSheet(const QList<StoredRecord> &records, const QString &sheetName);
    void addEdit(Edit::Kind kind, qsizetype from, qsizetype to) { m_edits += {kind, from, to}; }

    qsizetype numberOf(const QString &text);
    void finishBlock();
    qsizetype addBlock(Fields &stream, int firstRow, const QList<BlockRow> &rows, const Fields &cells) const;
    qsizetype textCount() const;
    qsizetype textsPerBucket() const;
    qsizetype newTextsSize() const;
    Fields textsIndex(const std::function<qsizetype(qsizetype)> &moved, qsizetype textsAt) const;

    CompoundFile m_file;
    QByteArray m_stream; ///< as it was read
    QList<Edit> m_edits; ///< in the order of the stream

    // The table of texts, which the whole workbook shares: a cell holds only the number of its text.
    bool m_hasTexts = false;
    quint32 m_oldReferences = 0;
    qsizetype m_oldTextCount = 0;
    QList<TextPlace> m_oldTextPlaces; ///< of every eighth text
    QHash<QString, qsizetype> m_textNumbers;
    qsizetype m_newTextCount = 0;
    QList<Fields> m_textBlocks{1};   ///< a record's worth each; the first goes on in the last of the table
    qsizetype m_textsHead;           ///< what comes before the new texts in the table
    qsizetype m_lastTextsRecord = 0; ///< where the table's last record begins in it
    qsizetype m_firstBlockRoom;
    QList<NewTextPlace> m_newTextPlaces; ///< of every eighth text
    qsizetype m_cellCount = 0;

    // The sheet of the rows
    QList<qsizetype> m_oldBlockEnds; ///< where its row blocks end
    qsizetype m_columnWidths = 0;    ///< where the record of its default column width is, if it has one
    QList<quint16> m_columnFormats;  ///< of each column that can be
    int m_rowHeight = 255;
    int m_rowOptions = 0x0100;
    int m_oldFirstRow = 0;
    int m_firstRow = 0;                       ///< the first that is added
    std::array<quint32, 4> m_oldDimensions{}; ///< first and end row, first and end column
    int m_room = 0;

    // The rows added
    int m_rowCount = 0;
    int m_firstColumn = 256;
    int m_endColumn = 0;
    Fields m_blocks;              ///< the finished row blocks
    QList<qsizetype> m_blockEnds; ///< in m_blocks
    QList<BlockRow> m_blockRows;  ///< of the block that is being filled
    Fields m_blockCells;
};

} // namespace tarvello::xls
