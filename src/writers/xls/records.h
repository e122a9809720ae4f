#pragma once

#include "writers/xls/fields.h"

#include <QStringView>

#include <algorithm>

/// The file format of Excel 97-2003: BIFF8 records in a compound file.
namespace tarvello::xls {

/// The records that the program writes or looks into.
enum Record : quint16 {
    Formula = 0x0006,
    EndOfPart = 0x000a,
    Password = 0x002f,
    Font = 0x0031,
    Continuation = 0x003c,
    WorkbookWindow = 0x003d,
    CodePage = 0x0042,
    DefaultColumnWidth = 0x0055,
    Uncalculated = 0x005e,
    ColumnInfo = 0x007d,
    SheetEntry = 0x0085,
    NumberCells = 0x00bd,
    BlankCells = 0x00be,
    RichTextCell = 0x00d6,
    RowBlockEnd = 0x00d7,
    Format = 0x00e0,
    SharedTexts = 0x00fc,
    TextCell = 0x00fd,
    SharedTextsIndex = 0x00ff,
    Dimensions = 0x0200,
    BlankCell = 0x0201,
    NumberCell = 0x0203,
    OwnTextCell = 0x0204,
    TruthCell = 0x0205,
    FormulaText = 0x0207,
    RowInfo = 0x0208,
    RowIndex = 0x020b,
    ArrayFormula = 0x0221,
    DefaultRowHeight = 0x0225,
    DataTable = 0x0236,
    SheetWindow = 0x023e,
    CompactNumberCell = 0x027e,
    Style = 0x0293,
    SharedFormula = 0x04bc,
    BeginOfPart = 0x0809,
};

enum Part { Globals = 0x0005, Worksheet = 0x0010 };

constexpr int biff8 = 0x0600;
constexpr qsizetype recordHeadSize = 4;
constexpr qsizetype longestRecord = 8224;

constexpr int defaultCellFormat = 15; // of a cell that has none of its own

constexpr qsizetype textBlockSize = longestRecord - 8; // less the two counts of the first
constexpr qsizetype longestText = 4000;                // so that no text has to be split over two records

inline void addRecord(Fields &stream, Record type, const Fields &content = {})
{
    stream.u16(type).u16(content.size()).raw(content.bytes());
}

/// What follows a text's length: a byte for each character if that will do, else two.
inline QByteArray characters(QStringView text)
{
    const bool isWide = std::ranges::any_of(text, [](QChar c) { return c.unicode() > 0xff; });
    return (isWide ? Fields().u8(1).utf16(text) : Fields().u8(0).raw(text.toLatin1())).bytes();
}

} // namespace tarvello::xls
