#include "writers/xls/blankworkbook.h"

#include "writers/xls/compoundfile.h"
#include "writers/xls/records.h"

namespace tarvello::xls {

namespace {

// Excel expects fifteen formats of styles before the first that a cell can have.
constexpr int plainFormat = 15;
constexpr int rightAlignedFormat = 16;

int formatOf(const Column &column)
{
    return column.alignsRight ? rightAlignedFormat : plainFormat;
}

void beginPart(Fields &stream, Part part)
{
    addRecord(stream, BeginOfPart, Fields().u16(biff8).u16(part).u16(0x0dbb).u16(1996).u32(0).u32(6));
}

QByteArray shortText(QStringView text)
{
    return Fields().u8(text.size()).raw(characters(text)).bytes();
}

void addFormats(Fields &stream)
{
    constexpr int automaticColour = 0x7fff;
    const Fields tenPointArial =
        Fields().u16(200).u16(0).u16(automaticColour).u16(400).zeros(6).raw(shortText(u"Arial"));
    for (int font = 0; font < 4; ++font)
        addRecord(stream, Font, tenPointArial);

    const auto addFormat = [&stream](int kind, int alignment, int ownAttributes) {
        constexpr int defaultColours = 0x20c0;
        addRecord(stream, Format,
                  Fields()
                      .zeros(4)
                      .u16(kind)
                      .u8(alignment)
                      .zeros(2)
                      .u8(ownAttributes)
                      .zeros(8)
                      .u16(defaultColours));
    };
    constexpr int ofStyle = 0xfff5, ofCell = 0x0001;
    constexpr int bottom = 0x20, right = 0x03, ownAlignment = 0x10;
    for (int format = 0; format < plainFormat; ++format)
        addFormat(ofStyle, bottom, 0);
    addFormat(ofCell, bottom, 0);
    addFormat(ofCell, bottom | right, ownAlignment);
    addRecord(stream, Style, Fields().u16(0x8000).u8(0).u8(0xff)); // the built-in "Normal"
}

/// An empty table of texts, with which the globals end.
Fields texts()
{
    Fields stream;
    addRecord(stream, SharedTexts, Fields().u32(0).u32(0));
    addRecord(stream, EndOfPart);
    return stream;
}

Fields globals(QStringView sheetName, qsizetype textsSize)
{
    constexpr int utf16 = 1200;
    constexpr int withScrollBarsAndTabs = 0x38;
    Fields stream;
    beginPart(stream, Globals);
    addRecord(stream, CodePage, Fields().u16(utf16));
    addRecord(stream, WorkbookWindow,
              Fields().zeros(4).u16(16000).u16(10000).u16(withScrollBarsAndTabs).zeros(4).u16(1).u16(600));
    addFormats(stream);

    // The sheet's entry begins with the place of the sheet, which follows the globals.
    const Fields entry = Fields().u16(0).raw(shortText(sheetName));
    const qsizetype sheetOffset = stream.size() + recordHeadSize + 4 + entry.size() + textsSize;
    addRecord(stream, SheetEntry, Fields().u32(sheetOffset).raw(entry.bytes()));
    return stream;
}

Fields sheet(const QList<Column> &columns)
{
    constexpr int selectedWithGridAndHeadings = 0x06b6;
    constexpr int gridColour = 0x40;
    Fields stream;
    beginPart(stream, Worksheet);
    for (qsizetype index = 0; index < columns.size(); ++index) {
        const Column &column = columns.at(index);
        addRecord(stream, ColumnInfo,
                  Fields().u16(index).u16(index).u16(256 * column.width).u16(formatOf(column)).zeros(4));
    }
    addRecord(stream, Dimensions, Fields().zeros(14));
    addRecord(stream, SheetWindow,
              Fields().u16(selectedWithGridAndHeadings).zeros(4).u16(gridColour).zeros(10));
    addRecord(stream, EndOfPart);
    return stream;
}

} // namespace

QByteArray blankWorkbook(QStringView sheetName, const QList<Column> &columns)
{
    const Fields table = texts();
    return CompoundFile::withStream(u"Workbook")
        .bytesWith(u"Workbook",
                   {globals(sheetName, table.size()).bytes(), table.bytes(), sheet(columns).bytes()});
}

} // namespace tarvello::xls
