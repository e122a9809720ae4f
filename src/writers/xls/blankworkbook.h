#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

namespace tarvello::xls {

struct Column
{
    int width = 10; ///< in characters
    bool alignsRight = false;
};

/// A workbook with one sheet, empty but for the widths and alignments of its columns.
QByteArray blankWorkbook(QStringView sheetName, const QList<Column> &columns);

} // namespace tarvello::xls
