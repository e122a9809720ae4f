#pragma once

#include "writers/xls/compoundfile.h"
#include "writers/xls/fields.h"

#include <QHash>
#include <QList>

#include <array>

namespace tarvello::xls {

struct StoredRecord;

/// A workbook read from a file, as the model of workbooks that have rows of texts added to one of its
/// worksheets, after the rows that it holds. It knows the places in its stream that the rows change, and how
/// the rows go on; all else stays as it was. A file that it cannot take whole is refused.
class WorkbookTemplate
{
public:
    static constexpr int rowLimit = 65536;
    static constexpr int columnLimit = 256;
    static constexpr int rowsPerBlock = 32;

    /// Throws Error, with a text that completes "Cannot read FILE: " and says what was found, when the file
    /// is no workbook of Excel 97-2003, is protected or damaged, gives a byte order that readers do not all
    /// take, has no worksheet of that name, or no room in it for a row.
    WorkbookTemplate(const QByteArray &file, const QString &sheetName);

    /// Bytes of the stream, from `from` to `to`, that make way for new ones. The other bytes stay, some
    /// further back.
    struct Edit
    {
        enum Kind {
            SheetPlace,    ///< a sheet's entry, which holds its place in the stream
            Texts,         ///< the table of texts, which the texts of the rows join
            TextsIndex,    ///< where every so many texts begin
            OtherRowIndex, ///< where the row blocks of another sheet end
            RowIndex,      ///< the same for the sheet of the rows
            Dimensions,    ///< the rows and columns that the sheet uses
            NewRows, ///< the row blocks of the rows, with the last of the sheet's own that they go on in
        };
        Kind kind;
        qsizetype from;
        qsizetype to;
    };

    /// Where a text of the table begins, and how far into its record that is
    struct TextPlace
    {
        qsizetype position;
        qsizetype inRecord;
    };

    /// The table of texts, which the whole workbook shares: a cell holds only the number of its text.
    struct Texts
    {
        bool exists = false;
        quint32 references = 0;
        qsizetype count = 0;               ///< of the texts that it holds
        QList<TextPlace> places;           ///< of every eighth text
        QHash<QString, qsizetype> numbers; ///< of the plain texts
        qsizetype head = 0;                ///< the size of what comes before new texts in the table
        qsizetype lastRecord = 0;          ///< where the record of its last text begins in it
        qsizetype room = 0;                ///< for new texts in that record
    };

    /// A block of rows: their records, then their cells
    struct Block
    {
        int firstRow = 0;
        int rowCount = 0;
        Fields rows;
        Fields cells;
        QList<qsizetype> cellStarts; ///< in `cells`, of each row
    };

    /// A row of the sheet that has a record, and no cell or format of its own, after its last used row
    struct EmptyRow
    {
        int row;
        QByteArray record; ///< as stored
    };

    /// The sheet of the rows
    struct Sheet
    {
        QList<qsizetype> blockEnds;   ///< where its row blocks end that stay as they are
        QList<Block> ownBlocks;       ///< its rows after those, made anew with the rows added
        QList<EmptyRow> emptyRows;    ///< in their order, after the rows added where these do not reach them
        qsizetype columnWidths = 0;   ///< where the record of its default column width is, if it has one
        QList<quint16> columnFormats; ///< of each column that can be
        int rowHeight = 255;
        int rowOptions = 0x0100;
        std::array<quint32, 4> dimensions{}; ///< first and end row, first and end column, of every cell
        quint16 cellFormat = 0;              ///< of a cell that has none of its own
        int firstRow = 0;                    ///< the first that is added
        int blocksFrom = 0;                  ///< the row from which blocks of rows are counted
        int room = 0;
    };

    const CompoundFile &file() const { return m_file; }
    const QString &streamName() const { return m_streamName; } ///< of the workbook in the file
    const QByteArray &stream() const { return m_stream; }
    const QList<Edit> &edits() const { return m_edits; } ///< in the order of the stream
    const Texts &texts() const { return m_texts; }
    const Sheet &sheet() const { return m_sheet; }

private:
    void readTexts(const QList<StoredRecord> &records);
    void readSheet(const QList<StoredRecord> &records, const QString &sheetName);
    void checkCells(const QList<StoredRecord> &records) const;
    bool isCellFormat(qsizetype format) const;
    void addEdit(Edit::Kind kind, qsizetype from, qsizetype to) { m_edits += {kind, from, to}; }

    CompoundFile m_file;
    QString m_streamName;
    QByteArray m_stream;
    QList<bool> m_isStyleFormat; ///< of each format in the table
    QList<Edit> m_edits;
    Texts m_texts;
    Sheet m_sheet;
};

/// The smallest rows and columns that hold both, where an empty one holds nothing
std::array<quint32, 4> unitedDimensions(const std::array<quint32, 4> &one,
                                        const std::array<quint32, 4> &other);

} // namespace tarvello::xls
