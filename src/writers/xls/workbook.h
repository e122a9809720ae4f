#pragma once

#include "writers/xls/fields.h"

#include <QHash>
#include <QStringList>

/// The file format of Excel 97-2003: BIFF8 records in a compound file.
namespace tarvello::xls {

struct Column
{
    int width = 10; ///< in characters
    bool alignsRight = false;
};

/// A workbook with one sheet of texts. Rows are encoded as they come, so that bytes() has little left to do.
class Workbook
{
public:
    static constexpr int rowLimit = 65536;

    Workbook(QString sheetName, QList<Column> columns);

    int rowCount() const { return m_rowCount; }
    bool isFull() const { return m_rowCount == rowLimit; }

    /// A text for each column; an empty one leaves its cell blank. The workbook must not be full.
    void addRow(const QStringList &cells);

    /// The content of the file.
    QByteArray bytes() const;

private:
    qsizetype numberOf(const QString &text);
    Fields globals(qsizetype textsSize) const;
    Fields texts() const;
    Fields sheetHead() const;

    QString m_sheetName;
    QList<Column> m_columns;
    int m_rowCount = 0;
    Fields m_cells;

    // A cell holds only the number of its text in a table that the whole workbook shares.
    QHash<QString, qsizetype> m_textNumbers;
    QList<Fields> m_textBlocks; ///< a record's worth each
};

} // namespace tarvello::xls
