#include "core/text.h"
#include "fuzz/targets.h"
#include "metastock/library/securityfolder.h"
#include "platform/signature.h"
#include "symbols/symbolimport.h"
#include "wizard/packageexport.h"
#include "writers/kbfwriter.h"
#include "writers/textmerge.h"
#include "writers/xls/workbook.h"

#include <QSet>
#include <QTemporaryDir>

namespace tarvello::fuzz {

namespace {

using namespace metastock;

constexpr int newDate = 2010'01'05;
const QDate today(currentYear, 6, 15);

QSet<int> datesIn(const TextMerge &merge, const QByteArray &content)
{
    QSet<int> dates;
    for (const QByteArrayView line : splitLines(content))
        dates += merge.dateOf(line);
    return dates -= 0;
}

QSet<int> datesInKbf(const QByteArray &content)
{
    constexpr qsizetype recordSize = 14;
    QSet<int> dates;
    for (qsizetype offset = 0; offset + recordSize <= content.size(); offset += recordSize)
        dates += kbfRecordDate(content.sliced(offset, recordSize));
    return dates;
}

/// Lets `change` work on a MetaStock folder, which may refuse. Afterwards the folder must open and list all
/// that it did.
void changeFolder(const QString &path, const std::function<void(SecurityFolder &)> &change)
{
    QList<Security> before;
    {
        SecurityFolder folder(path);
        if (!tryQuietly([&] { before = folder.securities(); }))
            return;
        tryQuietly([&] { change(folder); });
    }
    const QList<Security> after = SecurityFolder(path).securities();
    for (const Security &security : std::as_const(before)) {
        const auto kept = std::ranges::find(after, security.number, &Security::number);
        require(kept != after.end() && kept->symbol == security.symbol, "no security is lost");
    }
}

} // namespace

void textFile(const QByteArray &input)
{
    const HistoryDay day{dateFromNumber(newDate), "1", "3", "1", "2", "100"};
    for (const TextLayout layout : {TextLayout::StockguruPrn, TextLayout::Ascii, TextLayout::AdvancedGet}) {
        const TextMerge merge{layout, today};
        const DatedLine line{newDate, textLine(layout, "A", day)};
        const QSet<int> expected = datesIn(merge, input) += newDate;
        merge.lastDatedLine(input);
        require(datesIn(merge, merge.withDay(input, line)) == expected, "a day joins the stored ones");
        if (const auto merged = merge.withHistory(input, {&line, 1}))
            require(datesIn(merge, *merged) == expected, "a history joins the stored days");
    }
}

void kbfFile(const QByteArray &input)
{
    const QByteArray merged = mergeKbfRecords(input, {kbfRecord(dateFromNumber(newDate), 3, 1, 2, 100)});
    require(datesInKbf(merged).contains(datesInKbf(input) += newDate), "a record joins the stored ones");
}

/// The input is MASTER, EMASTER and XMASTER, with "<next>" between them. An empty one is missing.
void metaStockIndexes(const QByteArray &input)
{
    const QTemporaryDir place;
    const QStringList contents = QString::fromLatin1(input).split("<next>");
    const QStringList names = {"MASTER", "EMASTER", "XMASTER"};
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (const QString content = contents.value(index); !content.isEmpty())
            files::append(place.filePath(names[index]), content.toLatin1());
    }

    changeFolder(place.path(), [](SecurityFolder &folder) {
        const Bar bar{.date = newDate, .close = 2};
        for (const Security &security : folder.securities().mid(0, 4)) {
            tryQuietly([&] { folder.renameSecurity(security, "Another name, and longer", security.symbol); });
            if (security.periodicity == Periodicity::Intraday)
                tryQuietly([&] { folder.appendTick(security, bar); });
            else if (tryQuietly([&] { folder.appendRecord(security, bar); }))
                require(folder.readRecord(security, newDate).has_value(), "a bar reads back");
        }
        folder.appendRecord(folder.addSecurity("NEW", "New", Periodicity::Daily), bar);
    });
}

/// The input is the mask of the file's fields, and the file.
void metaStockData(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    const QTemporaryDir place;
    const QString path = place.filePath("F1.DAT");
    const quint8 mask = input[0] | fields::date;
    files::append(path, input.sliced(1));

    QList<Bar> before;
    if (!tryQuietly([&] { before = DataFile::openForReading(path, mask).bars(); }))
        return;
    DataFile::openForUpdate(path, mask).insert({{.date = newDate, .close = 2}});
    const DataFile data = DataFile::openForReading(path, mask);
    QList<Bar> after = data.bars();
    require(data.find(newDate) && after.size() == before.size() + 1, "the bar is added");
    after.removeAt(std::ranges::mismatch(after, before).in1 - after.begin());
    require(after == before, "the stored bars stay");
}

void packageFile(const QByteArray &input)
{
    for (const HistoryDay &day : parseQuoteFile(input)) {
        const QByteArray line = textLine(TextLayout::Ascii, "A", withFourDecimals(day));
        require(storedLineDate(TextLayout::Ascii, line, today) == dateNumber(day.date), "a date reads back");
        require(!line.contains('\r') && !line.contains('\n'), "a day stays on its line");
        for (const QByteArrayView number : {day.open, day.high, day.low, day.close, day.volume})
            require(isPlausibleValue(leadingNumber(number)), "a value is finite");
    }
}

void symbolFile(const QByteArray &input)
{
    for (const QString &code : parseSymbolFile(input))
        require(!code.isEmpty() && !code.contains(u'\n'), "a code is one line");
}

void signatureFile(const QByteArray &input)
{
    // The corpus holds this key's signatures of other content.
    const QString key = "RWRUhzfIDDVZEf9AQhcIV+LpTyW+kq0emwf+Xs9OQ/Jll/dCSqTSVW7m";
    require(!verifySignature("/dev/null", input, key, {"null"}), "what was not signed does not verify");
}

void workbookFile(const QByteArray &input)
{
    std::shared_ptr<const xls::WorkbookTemplate> source;
    if (!tryQuietly([&] { source = std::make_shared<const xls::WorkbookTemplate>(input, "Blad1"); }))
        return;
    xls::Workbook workbook(source);
    workbook.addRow({"A", {}, "20100105"});
    try {
        const xls::WorkbookTemplate again(workbook.bytes(), "Blad1");
        require(again.sheet().firstRow == source->sheet().firstRow + 1, "the row is read back");
    } catch (const Error &error) {
        require(error.description().endsWith(" is full"), "the workbook with a row can be read again");
    }
}

} // namespace tarvello::fuzz
