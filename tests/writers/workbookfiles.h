#pragma once

#include "writers/xls/records.h"

#include <QJsonArray>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

/// Workbooks of Excel 97-2003 as other readers see them, and templates made by changing records of one.
namespace tarvello::test {

/// The sheet "Blad1" as another reader sees it, the cells of each row joined by "|".
QStringList rowsOf(const QString &path);

/// What a program that must succeed prints.
QByteArray outputOf(const QString &program, const QStringList &arguments);

/// Each sheet as xlrd reads it: its name, the widths of its first columns, and the cells that are not empty,
/// each with its column, value, font, number format, alignment, and whether its format is a style's.
QJsonArray sheetsOf(const QString &path);

/// The workbooks turned by LibreOffice into a file of another format each, in `folder`.
void convert(const QStringList &paths, const QString &format, const QString &folder);

/// The lines of every sheet of the workbooks as LibreOffice reads them, without the commas of empty cells at
/// their ends, by workbook and sheet ("book-Sheet").
QMap<QString, QStringList> linesOf(const QStringList &paths);

/// The row blocks of the sheet Blad1, "first-last" row each, checked against what Excel writes: one for every
/// 32 rows from the first row of its dimensions, each where the index says and pointing at its rows and
/// cells.
QStringList rowBlocksOf(const QString &path);

/// The cells of the sheet Blad1 that lie outside its dimensions, as "row,column"
QStringList cellsOutsideDimensions(const QString &path);

/// The names of the streams of a compound file, as xlrd reads it
QStringList streamNamesOf(const QString &path);

/// A record of a workbook's stream
struct RecordAt
{
    quint16 type;
    qsizetype offset;
    quint16 size;

    qsizetype content() const { return offset + xls::recordHeadSize; }
};

QList<RecordAt> recordsOf(const QByteArray &stream);

QByteArray recordOf(quint16 type, const xls::Fields &content = {});

/// The workbook with its first sheet under another name; the sheets after its entry move on.
QByteArray withFirstSheetNamed(const QByteArray &file, const QString &name);

/// The workbook with its stream changed.
QByteArray withStream(const QByteArray &file, const std::function<void(QByteArray &)> &change);

/// The workbook with records in the place of the first record of a type, or put before it; the sheets after
/// them move on.
QByteArray withRecordsAt(const QByteArray &file, quint16 type, const QByteArray &records,
                         bool replaces = false);

/// The workbook without any record of these types; the sheets after them move on.
QByteArray withoutRecords(const QByteArray &file, const QList<quint16> &types);

/// The workbook with a field of two bytes, `at` bytes into the content of the record of that type that is
/// the `nth` from 0, set to `value`.
QByteArray withField(const QByteArray &file, quint16 type, qsizetype nth, qsizetype at, quint16 value);

/// The file with the size that it gives the stream of its short sectors changed by `change` bytes.
QByteArray withShortSectorsOfSize(const QByteArray &file, qint64 change);

/// The workbook with its stream in short sectors, of `size` bytes or else of those that its records take, in
/// a file that ends where the stream does: within its last sector, and within the stream's last short sector,
/// unless they are whole. The sectors are the allocation table, the directory, the table of short sectors and
/// then the short sectors.
QByteArray endingInShortSectors(const QByteArray &file, std::optional<qsizetype> size = std::nullopt);

/// The file with the link from `sector` to the next of its chain set to `next`, in the allocation table or in
/// the table of short sectors. Each table is taken to lie in the first of its sectors.
QByteArray withLink(const QByteArray &file, quint32 sector, quint32 next);
QByteArray withShortLink(const QByteArray &file, quint32 sector, quint32 next);

/// The file with four bytes, `at` bytes into it, set to `value`.
QByteArray withNumberAt(const QByteArray &file, qsizetype at, quint32 value);

/// The file with its workbook's stream, named as Excel 97-2003 names it, under another name.
QByteArray withStreamNamed(const QByteArray &file, QStringView name);

/// The workbook with a table of the texts "First" and "Second" that says it holds `count`, with `after` after
/// its records, and a cell of the text numbered `cell`. With `splitBy`, the second text goes on in a record
/// of its own after those records.
QByteArray withTexts(const QByteArray &file, quint32 count, const QByteArray &after, quint32 cell,
                     const std::optional<QByteArray> &splitBy = std::nullopt);

/// The workbook with a record after the beginning of its globals, where Excel puts that of its encryption.
QByteArray withFirstRecord(const QByteArray &file, quint16 type, const QByteArray &content);

/// The encryption record of a workbook that Excel encrypted with a password, with the RC4 method given.
QByteArray encryptionFor(const QString &password, const QString &method);

} // namespace tarvello::test
