#include "writers/xls/workbook.h"

#include "writers/xls/compoundfile.h"

namespace tarvello::xls {

namespace {

enum Record {
    EndOfPart = 0x000a,
    Font = 0x0031,
    Continuation = 0x003c,
    WorkbookWindow = 0x003d,
    CodePage = 0x0042,
    ColumnInfo = 0x007d,
    SheetEntry = 0x0085,
    Format = 0x00e0,
    SharedTexts = 0x00fc,
    TextCell = 0x00fd,
    Dimensions = 0x0200,
    SheetWindow = 0x023e,
    Style = 0x0293,
    BeginOfPart = 0x0809,
};

enum Part { Globals = 0x0005, Worksheet = 0x0010 };

constexpr qsizetype recordHeadSize = 4;
constexpr qsizetype cellSize = 10;
constexpr qsizetype textBlockSize = 8224 - 8; // the largest record, less the two counts in the first
constexpr qsizetype longestText = 4000;       // so that no text has to be split over two records

// Excel expects fifteen formats of styles before the first that a cell can have.
constexpr int plainFormat = 15;
constexpr int rightAlignedFormat = 16;

int formatOf(const Column &column)
{
    return column.alignsRight ? rightAlignedFormat : plainFormat;
}

void addRecord(Fields &stream, Record type, const Fields &content = {})
{
    stream.u16(type).u16(content.size()).raw(content.bytes());
}

void beginPart(Fields &stream, Part part)
{
    addRecord(stream, BeginOfPart, Fields().u16(0x0600).u16(part).u16(0x0dbb).u16(1996).u32(0).u32(6));
}

/// What follows a text's length: a byte for each character if that will do, else two.
QByteArray characters(QStringView text)
{
    const bool isWide = std::ranges::any_of(text, [](QChar c) { return c.unicode() > 0xff; });
    return (isWide ? Fields().u8(1).utf16(text) : Fields().u8(0).raw(text.toLatin1())).bytes();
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

Fields sheetEnd()
{
    constexpr int selectedWithGridAndHeadings = 0x06b6;
    constexpr int gridColour = 0x40;
    Fields stream;
    addRecord(stream, SheetWindow,
              Fields().u16(selectedWithGridAndHeadings).zeros(4).u16(gridColour).zeros(10));
    addRecord(stream, EndOfPart);
    return stream;
}

} // namespace

Workbook::Workbook(QString sheetName, QList<Column> columns)
    : m_sheetName(std::move(sheetName))
    , m_columns(std::move(columns))
    , m_textBlocks(1)
{}

void Workbook::addRow(const QStringList &cells)
{
    Q_ASSERT(!isFull() && cells.size() == m_columns.size());
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (cells.at(column).isEmpty())
            continue;
        m_cells.u16(TextCell).u16(cellSize).u16(m_rowCount).u16(column);
        m_cells.u16(formatOf(m_columns.at(column))).u32(numberOf(cells.at(column).left(longestText)));
    }
    ++m_rowCount;
}

qsizetype Workbook::numberOf(const QString &text)
{
    if (const auto known = m_textNumbers.constFind(text); known != m_textNumbers.cend())
        return *known;

    const QByteArray encoded = characters(text);
    if (m_textBlocks.last().size() + 2 + encoded.size() > textBlockSize)
        m_textBlocks.emplaceBack();
    m_textBlocks.last().u16(text.size()).raw(encoded);
    const qsizetype number = m_textNumbers.size();
    m_textNumbers.insert(text, number);
    return number;
}

QByteArray Workbook::bytes() const
{
    const Fields table = texts();
    return compoundFile(u"Workbook", {globals(table.size()).bytes(), table.bytes(), sheetHead().bytes(),
                                      m_cells.bytes(), sheetEnd().bytes()});
}

/// The table of texts, with which the globals end.
Fields Workbook::texts() const
{
    const qsizetype cellCount = m_cells.size() / (recordHeadSize + cellSize);
    Fields stream;
    addRecord(stream, SharedTexts,
              Fields().u32(cellCount).u32(m_textNumbers.size()).raw(m_textBlocks.first().bytes()));
    for (qsizetype block = 1; block < m_textBlocks.size(); ++block)
        addRecord(stream, Continuation, m_textBlocks.at(block));
    addRecord(stream, EndOfPart);
    return stream;
}

Fields Workbook::globals(qsizetype textsSize) const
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
    const Fields entry = Fields().u16(0).raw(shortText(m_sheetName));
    const qsizetype sheetOffset = stream.size() + recordHeadSize + 4 + entry.size() + textsSize;
    addRecord(stream, SheetEntry, Fields().u32(sheetOffset).raw(entry.bytes()));
    return stream;
}

Fields Workbook::sheetHead() const
{
    Fields stream;
    beginPart(stream, Worksheet);
    for (qsizetype index = 0; index < m_columns.size(); ++index) {
        const Column &column = m_columns.at(index);
        addRecord(stream, ColumnInfo,
                  Fields().u16(index).u16(index).u16(256 * column.width).u16(formatOf(column)).zeros(4));
    }
    addRecord(stream, Dimensions,
              Fields().u32(0).u32(m_rowCount).u16(0).u16(m_rowCount > 0 ? m_columns.size() : 0).u16(0));
    return stream;
}

} // namespace tarvello::xls
