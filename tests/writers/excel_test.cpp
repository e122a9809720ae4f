#include "support/programtest.h"
#include "support/unwritablefolder.h"
#include "writers/exportrun.h"
#include "writers/workbookfiles.h"
#include "writers/xls/blankworkbook.h"
#include "writers/xls/compoundfile.h"
#include "writers/xls/records.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

namespace tarvello::test {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using Button = Prompts::Button;

namespace {

QList<Quote> quotesOf(const QStringList &codes)
{
    QList<Quote> quotes;
    for (const QString &code : codes)
        quotes += Quote{code, "Name of " + code, QDate(2026, 6, 15), {}, 1, 2, 3, 4, double(quotes.size())};
    return quotes;
}

} // namespace

class Excel : public ProgramTest
{
protected:
    Excel() { QLocale::setDefault(QLocale("en_US")); }

    ExportRun &begin(RunKind kind)
    {
        m_run.emplace(services(), m_catalog, kind, std::stop_token());
        await(m_run->beginList(target));
        return *m_run;
    }

    const QString folder = installation.makeFolder("Excel");
    ExportTarget target{.format = ExportFormat::Excel, .folder = folder};
    const QString first = folder + "quotes20260615-1.xls";

private:
    WriterCatalog m_catalog;
    std::optional<ExportRun> m_run;
};

TEST_F(Excel, ADailyRunGivesEachListTheNextFreeNumber)
{
    service.serve("/k2010a/own.asp",
                  "\"ABC.AS\",20260615,4:00pm,12.5,1234.567,1.005,12.75,1234567,AEX,\"Abc\"\r\n");
    files::create(folder + "QUOTES20260615-2.XLS", "taken");
    const QString killedSave = files::Replacement(folder + "quotes20260612-1.xls").draftPath();
    files::create(killedSave, "half a workbook");
    addList(services(), "A", target, {"ABC.AS"});
    addList(services(), "B", target, numberedCodes(400));
    addList(services(), "C", target, {});
    download(open("menudownloadnow", "Autodownload"));

    EXPECT_THAT(rowsOf(first), ElementsAre("ABC.AS|Abc|20260615|12.50|1,234.57|1.01|12.75|1,234,567"));
    EXPECT_EQ(files::read(folder + "QUOTES20260615-2.XLS"), "taken");
    EXPECT_THAT(rowsOf(folder + "quotes20260615-3.xls"), SizeIs(400));
    EXPECT_THAT(rowsOf(folder + "quotes20260615-4.xls"), IsEmpty());
    EXPECT_EQ(files::read(folder + "quotes20260615-4.xls"), files::read(builtFile("excel.tvl")));
    EXPECT_THAT(filesIn(folder), SizeIs(4));
}

TEST_F(Excel, EachWorkbookIsTheTemplateWithTheRowsAfterItsOwn)
{
    const QTemporaryDir scratch;
    const QString shipped = scratch.filePath("shipped.xls");
    files::create(shipped, files::read(builtFile("excel.tvl")));
    convert({sourceFile("tests/writers/changed-template.fods")}, "xls:MS Excel 97", scratch.path());
    const QString changed = scratch.filePath("changed-template.xls");

    service.serve("/k2010a/own.asp", "\"ABC.AS\",20260615,4:00pm,12.5,13,12,12.75,123,AEX,\"Abc\"\r\n"
                                     "\"DEF.AS\",20260615,4:00pm,1,2,1,2,5,AEX,\"Def\"\r\n");
    addList(services(), "A", target, {"ABC.AS", "DEF.AS"});
    const QString history = folder + "history-1.xls";
    const std::pair<QString, QStringList> workbooks[] = {
        {first,
         {"ABC.AS|Abc|20260615|12.50|13.00|12.00|12.75|123", "DEF.AS|Def|20260615|1.00|2.00|1.00|2.00|5"}},
        {history, {"H|Hist|20260615|1.00|2.00|3.00|4.00|0"}},
    };
    QMap<QString, QStringList> lines;
    for (const QString &template_ : {shipped, changed}) {
        SCOPED_TRACE(template_.toStdString());
        files::replace(services().folder.file("excel.tvl"), files::read(template_));
        for (const auto &workbook : workbooks)
            files::remove(workbook.first);
        download(open("menudownloadnow", "Autodownload"));
        const HistoryDay day = HistoryDay::of(quotesOf({"H"}).first());
        EXPECT_TRUE(await(begin(RunKind::Historical).writeHistory({"H", "Hist", {day}})));

        // As xlrd reads them, the template's sheets come back whole, and the rows follow its own.
        const QJsonArray templateSheets = sheetsOf(template_);
        const qsizetype templateRows = templateSheets.first()["rows"].toArray().size();
        const xls::CompoundFile templateFile(files::read(template_));
        for (const auto &[path, added] : workbooks) {
            SCOPED_TRACE(path.toStdString());
            QJsonArray sheets = sheetsOf(path);
            QJsonObject rowSheet = sheets.first().toObject();
            QJsonArray rows = rowSheet["rows"].toArray();
            QStringList addedRows;
            while (rows.size() > templateRows) {
                QStringList values;
                for (const QJsonValue &cell : rows.takeAt(templateRows).toArray())
                    values += cell[1].toString();
                addedRows += values.join(u'|');
            }
            EXPECT_EQ(addedRows, added);
            EXPECT_THAT(rowBlocksOf(path), ElementsAre(QString("0-%1").arg(rows.size() + added.size() - 1)));
            rowSheet["rows"] = rows;
            sheets[0] = rowSheet;
            EXPECT_EQ(QJsonDocument(sheets).toJson(), QJsonDocument(templateSheets).toJson());
            for (const QStringView stream :
                 {u"\u0005SummaryInformation", u"\u0005DocumentSummaryInformation"})
                EXPECT_EQ(xls::CompoundFile(files::read(path)).stream(stream), templateFile.stream(stream));
        }

        // And so LibreOffice reads them
        lines = linesOf({template_, first, history});
        const QString templateName = QFileInfo(template_).completeBaseName() + u'-';
        for (const auto &[path, added] : workbooks) {
            const QString name = QFileInfo(path).completeBaseName() + u'-';
            for (auto sheet = lines.cbegin(); sheet != lines.cend(); ++sheet) {
                if (!sheet.key().startsWith(templateName))
                    continue;
                const QString sheetName = sheet.key().sliced(templateName.size());
                const QStringList rows = QStringList(added).replaceInStrings("|", ",");
                EXPECT_EQ(lines[name + sheetName], *sheet + (sheetName == "Blad1" ? rows : QStringList()))
                    << path.toStdString() << ", sheet " << sheetName.toStdString();
            }
        }
    }
    EXPECT_THAT(lines.value("changed-template-Notes"), ElementsAre("Kept as it was"));
}

TEST_F(Excel, RowsGoOnInTheLastRowBlockOfTheTemplate)
{
    // A template of rows 0 to 11, in one block
    History history{.symbol = "OLD"};
    for (const Quote &quote : quotesOf(numberedCodes(12)))
        history.days += HistoryDay::of(quote);
    EXPECT_TRUE(await(begin(RunKind::Historical).writeHistory(history)));
    files::replace(services().folder.file("excel.tvl"), files::read(folder + "history-1.xls"));

    ExportRun &daily = begin(RunKind::Manual);
    EXPECT_THAT(await(daily.writeQuotes(quotesOf({"A", "B", "C"}), 0)), IsEmpty());
    EXPECT_THAT(await(daily.endList(ListEnd::Completed)), IsEmpty());
    EXPECT_THAT(rowBlocksOf(first), ElementsAre("0-14"));
    const QStringList rows = rowsOf(first);
    EXPECT_THAT(rows, SizeIs(15));
    EXPECT_THAT(rows.mid(12), ElementsAre(Has(u"A|"), Has(u"B|"), Has(u"C|")));

    history.days += history.days + history.days;
    EXPECT_TRUE(await(begin(RunKind::Historical).writeHistory(history)));
    EXPECT_THAT(rowBlocksOf(folder + "history-2.xls"), ElementsAre("0-31", "32-47"));
    EXPECT_THAT(rowsOf(folder + "history-2.xls"), SizeIs(48));

    // LibreOffice writes no blocks: rows 2 to 41 are put in those that Excel counts from the first.
    const QTemporaryDir scratch;
    files::create(scratch.filePath("low.fods"),
                  R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="Blad1">
  <table:table-row table:number-rows-repeated="2"><table:table-cell/></table:table-row>
  <table:table-row table:number-rows-repeated="40">
   <table:table-cell office:value-type="string"><text:p>Low</text:p></table:table-cell>
  </table:table-row>
 </table:table></office:spreadsheet></office:body>
</office:document>
)");
    convert({scratch.filePath("low.fods")}, "xls:MS Excel 97", scratch.path());
    files::replace(services().folder.file("excel.tvl"), files::read(scratch.filePath("low.xls")));
    history.days.resize(3);
    EXPECT_TRUE(await(begin(RunKind::Historical).writeHistory(history)));
    EXPECT_THAT(rowBlocksOf(folder + "history-3.xls"), ElementsAre("2-33", "34-44"));
    const QJsonArray lowRows = sheetsOf(folder + "history-3.xls").first()["rows"].toArray();
    ASSERT_EQ(lowRows.size(), 45);
    EXPECT_EQ(lowRows[41][0][1], "Low");
    EXPECT_EQ(lowRows[44][0][1], "OLD");
}

TEST_F(Excel, ATemplateThatReadersOpenIsTakenAndItsWorkbooksAreSound)
{
    using xls::Fields;
    const QByteArray blank = files::read(builtFile("excel.tvl"));
    const auto withCells = [&blank](const QByteArray &cells) {
        return withRecordsAt(blank, xls::SheetWindow, cells);
    };
    const QByteArray empty = recordOf(xls::Continuation);
    const QTemporaryDir scratch;
    convert({sourceFile("tests/writers/changed-template.fods")}, "xls:MS Excel 97", scratch.path());
    const QByteArray changed = files::read(scratch.filePath("changed-template.xls"));
    const QStringList changedRows{"Symbol|Price", "OLD|1234.5"};
    Fields wideRow = Fields().u16(0).u16(0);
    QStringList wideCells;
    for (int column = 0; column < 21; ++column) {
        wideRow.u16(15).u32(column << 2 | 2); // a whole number
        wideCells += QString::number(column);
    }
    // As another writer keeps a workbook of two rows: in short sectors, in a file that ends with the stream,
    // 53 bytes into its 48th short sector and 501 into the file's last sector
    const auto rowOf = [](int row, const char *text) {
        return recordOf(xls::OwnTextCell, Fields().u16(row).u16(0).u16(15).u16(1).u8(0).raw(text));
    };
    const auto emptyRow = [](int row, int options) {
        return recordOf(xls::RowInfo, Fields().u16(row).u16(0).u16(0).u16(255).u32(0).u16(options).u16(15));
    };
    const QByteArray ending = endingInShortSectors(withCells(rowOf(0, "A") + rowOf(1, "B")), 47 * 64 + 53);
    ASSERT_EQ(ending.size(), 5109);
    struct Case
    {
        QByteArray content;
        QStringList rows; ///< of the template
        bool isReadByXlrd = true;
    };
    const Case templates[] = {
        // a column's width without its last byte, which nothing uses
        {withRecordsAt(blank, xls::Dimensions,
                       recordOf(xls::ColumnInfo, Fields().u16(9).u16(9).u16(2560).u16(15).u16(0).u8(0))),
         {}},
        // a true/false cell with a byte to spare, and text cells, one longer than its text and an empty one
        // without its options
        {withCells(recordOf(xls::TruthCell, Fields().u16(0).u16(0).u16(15).u8(1).u8(0).u8(0))
                   + recordOf(xls::OwnTextCell, Fields().u16(0).u16(1).u16(15).u16(3).u8(0).raw("Odd").u16(0))
                   + recordOf(xls::OwnTextCell, Fields().u16(0).u16(2).u16(15).u16(0))),
         {"1|Odd|"}},
        // tables of texts that hold fewer or more than they say, or end in empty records
        {withTexts(blank, 3, {}, 1), {"Second"}},
        {withTexts(blank, 1, {}, 0), {"First"}},
        {withTexts(blank, 3, empty, 1), {"Second"}},
        {withTexts(blank, 2, empty + empty, 1), {"Second"}},
        // a text that goes on after an empty record, which xlrd does not take, or after one that holds only
        // the options of its characters
        {withTexts(blank, 2, {}, 1, empty), {"Second"}, false},
        {withTexts(blank, 2, {}, 1, recordOf(xls::Continuation, Fields().u8(0))), {"Second"}},
        // and after an empty record, then one with only the width of characters of two bytes and a byte left
        // over, which readers pass over
        {withTexts(blank, 2, {}, 1, empty + recordOf(xls::Continuation, Fields().u8(1).u8(' '))),
         {"Second"},
         false},
        // a sheet without an index whose dimensions follow its beginning
        {xls::blankWorkbook(u"Blad1", {}), {}},
        // a sheet without dimensions, and without rows, an index or their blocks: only cells
        {withoutRecords(changed, {xls::Dimensions, xls::RowInfo, xls::RowIndex, xls::RowBlockEnd}),
         changedRows},
        // dimensions that say no row, though the cells of one fill 21 columns
        {withField(withCells(recordOf(xls::NumberCells, wideRow.u16(20))), xls::Dimensions, 0, 10, 21),
         {wideCells.join(u'|')}},
        // a stream of short sectors whose size is no whole number of them
        {withShortSectorsOfSize(changed, -10), changedRows},
        {ending, {"A", "B"}},
        // the workbook under the names of older ones
        {withStreamNamed(changed, u"Book"), changedRows},
        {withStreamNamed(changed, u"BOOK"), changedRows},
        // rows below the cells with a height of their own, or hidden, and no format: no used rows, in the
        // block of the cells and in blocks of their own, down to the last row
        {withCells(emptyRow(0, 0x0100) + rowOf(0, "A") + emptyRow(5, 0x0140) + emptyRow(40, 0x0140)
                   + emptyRow(65535, 0x0120)),
         {"A"}},
        // 16 formats of styles, so that the first of cells is not the 16th; a column of a style's format, and
        // one of a format past the end of the table
        {withField(blank, xls::Format, 15, 4, 0xfff5), {}},
        {withField(withField(blank, xls::ColumnInfo, 2, 6, 0), xls::ColumnInfo, 3, 6, 17), {}},
    };
    const QString row = "H|Second|20260615|1.00|2.00|3.00|4.00|0";
    const HistoryDay day = HistoryDay::of(quotesOf({"H"}).first());
    QMap<QString, QString> made; // each workbook, and a copy of its template
    for (const Case &each : templates) {
        SCOPED_TRACE("template " + std::to_string(&each - templates));
        const QString templatePath = services().folder.file("excel.tvl");
        files::replace(templatePath, each.content);
        const bool isTaken = await(begin(RunKind::Historical).writeHistory({"H", "Second", {day}}));
        EXPECT_TRUE(isTaken);
        EXPECT_THAT(prompts.takeTexts(), IsEmpty());
        if (!isTaken)
            continue;
        const QString path = folder + QString("history-%1.xls").arg(made.size() + 1);
        made.insert(path, scratch.filePath(QString("template-%1.xls").arg(made.size() + 1)));
        files::create(made.value(path), each.content);

        // Sound where readers pass over it: every cell within the dimensions, each new one in a format of
        // cells, and the stream under the name that it had
        EXPECT_THAT(cellsOutsideDimensions(path), IsEmpty());
        EXPECT_EQ(streamNamesOf(path), streamNamesOf(templatePath));
        if (!each.isReadByXlrd)
            continue;

        // What the template holds, and the row after it
        QStringList read;
        const QJsonArray rows = sheetsOf(path).first()["rows"].toArray();
        for (const QJsonValue &cellsOfRow : rows) {
            QStringList values;
            for (const QJsonValue &cell : cellsOfRow.toArray())
                values += cell[1].toVariant().toString();
            read += values.join(u'|');
        }
        EXPECT_EQ(read, each.rows + QStringList{row});
        for (const QJsonValue &cell : rows.last().toArray())
            EXPECT_FALSE(cell[8].toBool()) << "column " << cell[0].toInt();
    }

    // And LibreOffice reads each as its template, with the row after
    const QMap<QString, QStringList> lines = linesOf(made.keys() + made.values());
    const auto linesOfSheet = [&lines](const QString &path) {
        return lines.value(QFileInfo(path).completeBaseName() + "-Blad1");
    };
    for (auto workbook = made.cbegin(); workbook != made.cend(); ++workbook) {
        EXPECT_EQ(linesOfSheet(workbook.key()),
                  linesOfSheet(workbook.value()) + QStringList{QString(row).replace(u'|', u',')})
            << workbook.key().toStdString();
    }
}

TEST_F(Excel, RowsWithoutACellOrAFormatOfTheirOwnAreNoUsedRows)
{
    // Genuine workbooks, with their first sheet renamed: below their last cells, rows of a height of their
    // own, or hidden, down to the last rows of a sheet
    struct Case
    {
        QString name;
        int rowCount;         ///< that xlrd reads
        qsizetype emptyBelow; ///< rows of a record and no cell below the last
    };
    const Case templates[] = {{"stress.xls", 326, 11}, {"Test_git_issue_270.xls", 1, 4}};
    const QTemporaryDir scratch;
    for (const auto &[name, rowCount, emptyBelow] : templates) {
        SCOPED_TRACE(name.toStdString());
        const QString templatePath = scratch.filePath(name);
        files::create(templatePath, withFirstSheetNamed(
                                        files::read(sourceFile("tests/writers/fixtures/" + name)), "Blad1"));
        files::replace(services().folder.file("excel.tvl"), files::read(templatePath));
        ExportRun &daily = begin(RunKind::Manual);
        EXPECT_THAT(await(daily.writeQuotes(quotesOf(numberedCodes(5)), 0)), IsEmpty());
        EXPECT_THAT(await(daily.endList(ListEnd::Completed)), IsEmpty());
        EXPECT_THAT(prompts.takeTexts(), IsEmpty());
        EXPECT_THAT(filesIn(folder), ElementsAre(QFileInfo(first).fileName()));

        // The template's rows, then the day's, as xlrd and LibreOffice read them
        const QJsonArray rows = sheetsOf(first).first()["rows"].toArray();
        ASSERT_EQ(rows.size(), rowCount + 5);
        EXPECT_EQ(rows[rowCount][0][1], numberedCodes(5).first());
        EXPECT_EQ(rows[rowCount + 4][0][1], numberedCodes(5).last());
        EXPECT_THAT(cellsOutsideDimensions(first), IsEmpty());
        // The rows below the day's keep their records.
        const auto rowsBelow = [rowCount](const QByteArray &file) {
            QList<QByteArray> below;
            withStream(file, [&](QByteArray &stream) {
                for (const RecordAt &record : recordsOf(stream)) {
                    if (record.type == xls::RowInfo && xls::u16At(stream, record.content()) >= rowCount + 5)
                        below += stream.mid(record.content(), record.size);
                }
            });
            return below;
        };
        EXPECT_EQ(rowsBelow(files::read(first)), rowsBelow(files::read(templatePath)));
        EXPECT_THAT(rowsBelow(files::read(first)), SizeIs(emptyBelow));
        const QString copy = scratch.filePath("copy-" + name);
        files::create(copy, files::read(first));
        const QMap<QString, QStringList> lines = linesOf({templatePath, copy});
        const QStringList written = lines.value(QFileInfo(copy).completeBaseName() + "-Blad1");
        const QStringList own = lines.value(QFileInfo(templatePath).completeBaseName() + "-Blad1");
        EXPECT_TRUE(written.mid(0, own.size()) == own);
        EXPECT_EQ(written.size(), own.size() + 5);
        files::remove(first);
    }
}

TEST_F(Excel, AFolderThatCannotBeWrittenIsSaidSo)
{
    const UnwritableFolder unwritable(folder);
    const QString text = "Cannot write in the folder " + QDir::cleanPath(folder);
    EXPECT_THAT(await(begin(RunKind::Manual).writeQuotes(quotesOf({"A"}), 1)), ElementsAre("A"));
    EXPECT_FALSE(await(begin(RunKind::Historical).writeHistory({"B", "B", {{.date = QDate(2026, 1, 2)}}})));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(text), Has(text)));
    EXPECT_THAT(filesIn(folder), IsEmpty());
}

TEST_F(Excel, EachHistoryGetsAWorkbookInTheRegionalFormat)
{
    QLocale::setDefault(QLocale("nl_NL"));
    ExportRun &run = begin(RunKind::Historical);
    EXPECT_TRUE(await(run.writeHistory({"NONE", "No days", {}})));
    EXPECT_THAT(filesIn(folder), IsEmpty());

    files::create(folder + "history-1.xls", "made meanwhile");
    const HistoryDay odd{QDate(1999, 12, 31), "12,5", "N/A", "1,234.5", "-.001", "1234566.5"};
    const HistoryDay plain{QDate(2000, 1, 3), "1", "2000", "-3", ".4", "0"};
    EXPECT_TRUE(await(run.writeHistory({"A.PA", "Société", {odd, plain}})));
    EXPECT_TRUE(await(run.writeHistory({"B.HK", "中電 €", {plain}})));
    EXPECT_THAT(await(run.endList(ListEnd::Completed)), IsEmpty());

    EXPECT_THAT(filesIn(folder), ElementsAre("history-1.xls", "history-2.xls", "history-3.xls"));
    EXPECT_THAT(rowsOf(folder + "history-2.xls"),
                ElementsAre("A.PA|Société|19991231|12,50|0,00|1,23|0,00|1.234.567",
                            "A.PA|Société|20000103|1,00|2.000,00|-3,00|0,40|0"));
    EXPECT_THAT(rowsOf(folder + "history-3.xls"),
                ElementsAre("B.HK|中電 €|20000103|1,00|2.000,00|-3,00|0,40|0"));
}

TEST_F(Excel, RowsBeyondAFullSheetGoToTheNextWorkbook)
{
    const QList<Quote> quotes = quotesOf(numberedCodes(65'537));
    ExportRun &daily = begin(RunKind::Manual);
    EXPECT_THAT(await(daily.writeQuotes(quotes, 0)), IsEmpty());
    EXPECT_THAT(await(daily.endList(ListEnd::Completed)), IsEmpty());

    EXPECT_GT(QFileInfo(first).size(), 8'000'000);
    const QStringList rows = rowsOf(first);
    ASSERT_THAT(rows, SizeIs(65'536));
    for (qsizetype row = 0; row < rows.size(); ++row)
        ASSERT_EQ(rows[row],
                  QString("S%1|Name of S%1|20260615|1.00|2.00|3.00|4.00|%L2").arg(row + 1).arg(row));
    EXPECT_THAT(rowsOf(folder + "quotes20260615-2.xls"), ElementsAre(Has(u"S65537|")));

    History history{.symbol = "OLD"};
    for (const Quote &quote : quotes)
        history.days += HistoryDay::of(quote);
    EXPECT_TRUE(await(begin(RunKind::Historical).writeHistory(history)));
    EXPECT_THAT(rowsOf(folder + "history-1.xls"), SizeIs(65'536));
    EXPECT_THAT(rowsOf(folder + "history-2.xls"), ElementsAre("OLD||20260615|1.00|2.00|3.00|4.00|65,536"));
}

TEST_F(Excel, AWorkbookInUseIsAskedForOrReportedAndStaysValid)
{
    // Leaves the list with one row that is not saved yet.
    const auto writeThree = [this](RunKind kind) -> ExportRun & {
        files::remove(first);
        ExportRun &run = begin(kind);
        await(run.writeQuotes(quotesOf({"A", "B"}), 2));
        await(run.writeQuotes(quotesOf({"C"}), 3));
        return run;
    };

    ExportRun &retried = writeThree(RunKind::Manual);
    std::optional<files::File> inUse = files::File::openForUpdate(first);
    prompts.willPress({Button::Retry});
    prompts.whileShown = [&inUse](const auto &) { inUse.reset(); };
    EXPECT_THAT(await(retried.endList(ListEnd::Stopped)), IsEmpty());
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Please close file " + first + " in Excel"));
    EXPECT_THAT(rowsOf(first), SizeIs(3));

    prompts.whileShown = {};
    for (const RunKind kind : {RunKind::Manual, RunKind::Scheduled}) {
        ExportRun &run = writeThree(kind);
        inUse = files::File::openForUpdate(first);
        EXPECT_THAT(await(run.endList(ListEnd::Completed)), testing::Contains("C"));
        EXPECT_THAT(prompts.takeTexts(), SizeIs(kind == RunKind::Manual ? 1 : 0));
        EXPECT_EQ(run.stopToken().stop_requested(), kind == RunKind::Manual);
        EXPECT_THAT(run.messages(), ElementsAre(Has(first)));
        EXPECT_THAT(rowsOf(first), SizeIs(2));
    }
}

TEST_F(Excel, NoFreeNameOrNoTemplateIsReported)
{
    for (int number = 1; number <= 5000; ++number)
        files::append(folder + QString("history-%1.xls").arg(number), "x");
    EXPECT_FALSE(await(begin(RunKind::Historical).writeHistory({"A", "A", {{.date = QDate(2026, 1, 2)}}})));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"All 5000 names")));
    EXPECT_EQ(files::read(folder + "history-5000.xls"), "x");

    // Reported as a workbook that cannot be written, and no file is made of it
    const QString path = services().folder.file("excel.tvl");
    const QByteArray blank = files::read(builtFile("excel.tvl"));
    const QByteArray chart = withStream(blank, [](QByteArray &stream) {
        const QList<RecordAt> records = recordsOf(stream);
        const RecordAt entry = *std::ranges::find(records, xls::SheetEntry, &RecordAt::type);
        constexpr char chartSheet = 2, chartPart = 0x20;
        stream[entry.content() + 5] = chartSheet;
        stream[xls::u32At(stream, entry.content()) + xls::recordHeadSize + 2] = chartPart;
    });
    const auto fuzzed = [](const QString &name) {
        return files::read(sourceFile("tests/fuzz/corpus/workbook/" + name));
    };
    const QString damaged = "Cannot read " + path + ": it is damaged: ";
    const QByteArray ending = endingInShortSectors(blank);
    // What the header says of the table of short sectors and of the index of the allocation table
    constexpr qsizetype shortTableSize = 64, firstIndexSector = 68, indexSize = 72;
    constexpr qsizetype sectorSize = 512, lastLink = sectorSize - 4;
    // Where a field of an entry of the directory lies, in its first sector
    const auto entryField = [&blank](int entry, qsizetype field) {
        return sectorSize * (1 + xls::u32At(blank, 48)) + 128 * entry + field;
    };
    constexpr qsizetype left = 68, right = 72, child = 76;
    const QByteArray withStorage =
        withNumberAt(withNumberAt(blank, entryField(1, right), 2), entryField(2, 64), 2 | 1 << 16 | 1 << 24);
    const std::pair<std::optional<QByteArray>, QString> templates[] = {
        {std::nullopt, path},
        {"Symbol,Name\r\n", "Cannot read " + path + ": it is not an Excel 97-2003 workbook"},
        {xls::blankWorkbook(u"Sheet1", {}), "Cannot read " + path + ": it has no sheet Blad1"},
        {chart, "Cannot read " + path + ": its sheet Blad1 is not a worksheet"},
        {withFirstRecord(blank, xls::Password, encryptionFor("Secret", "plain")),
         "Cannot read " + path + ": it is protected by a password"},
        {withFirstRecord(blank, xls::Password, encryptionFor("Secret", "cryptoapi")),
         "Cannot read " + path + ": it is protected by a password"},
        // As Excel saves a workbook whose structure is protected: it opens without a password.
        {withFirstRecord(blank, xls::Password, encryptionFor("VelvetSweatshop", "plain")),
         "Cannot read " + path + ": its protection must be removed in Excel"},
        {withFirstRecord(blank, xls::Password, encryptionFor("VelvetSweatshop", "cryptoapi")),
         "Cannot read " + path + ": its protection must be removed in Excel"},
        {fuzzed("text-cell-of-wrong-size"), damaged
                                                + "the record 0x00fd at byte 665 of the workbook's stream is "
                                                  "a cell of the text numbered 16, and "
                                                  "the table of texts holds 0"},
        {fuzzed("formula-cut-short"), damaged + "entry 4 of the directory is of the unknown kind 255"},
        // a cell of a text that the table says it has, and does not hold
        {withTexts(blank, 3, {}, 2), damaged
                                         + "the record 0x00fd at byte 780 of the workbook's stream is a cell "
                                           "of the text numbered 2, and the "
                                           "table of texts holds 2"},
        // a text cell of the size of a plain text of its length, whose options announce formatting runs
        {withRecordsAt(
             blank, xls::SheetWindow,
             recordOf(xls::OwnTextCell, xls::Fields().u16(0).u16(0).u16(15).u16(3).u8(0x08).u16(4).raw("O"))),
         damaged
             + "the record 0x0204 at byte 763 of the workbook's stream is not of the size that its kind and "
               "its "
               "fields give it"},
        // a cell of a format past the end of the table, and a sheet that ends before its end
        {withRecordsAt(blank, xls::SheetWindow,
                       recordOf(xls::BlankCell, xls::Fields().u16(0).u16(0).u16(17))),
         damaged
             + "the record 0x0201 at byte 763 of the workbook's stream gives a format numbered 17, and the "
               "table "
               "holds 17"},
        {withStream(blank,
                    [](QByteArray &stream) {
                        QList<RecordAt> records = recordsOf(stream);
                        records.removeIf(
                            [](const RecordAt &record) { return record.type != xls::EndOfPart; });
                        stream.truncate(records.last().offset);
                    }),
         damaged
             + "the part at byte 597 of the workbook's stream runs to the end of the stream without an end "
               "of its own"},
        // chains that come back to a sector that they passed, before the size of their stream runs out, and
        // those of the directory, the table of short sectors and the index of the allocation table
        {withLink(blank, 3, 1), damaged + "the sector chain of the stream Workbook comes back to sector 1"},
        {withShortLink(ending, 5, 2),
         damaged + "the short sector chain of the stream Workbook comes back to short sector 2"},
        {withLink(blank, 8, 8), damaged + "the sector chain of the directory comes back to sector 8"},
        {withNumberAt(withLink(ending, 2, 2), shortTableSize, 2),
         damaged + "the sector chain of the table of short sectors comes back to sector 2"},
        {withNumberAt(withNumberAt(withNumberAt(blank, firstIndexSector, 7), indexSize, 2),
                      8 * sectorSize + lastLink, 7),
         damaged + "the sector chain of the index of the allocation table comes back to sector 7"},
        // trees of the directory that loop: the workbook its own siblings, or child, the root its sibling, a
        // storage beside it whose child it is
        {withNumberAt(withNumberAt(blank, entryField(1, left), 1), entryField(1, right), 1),
         damaged + "the tree of the directory comes back to entry 1, as the left sibling of entry 1"},
        {withNumberAt(blank, entryField(1, child), 1),
         damaged + "the tree of the directory comes back to entry 1, as the child of entry 1"},
        {withNumberAt(blank, entryField(1, right), 0),
         damaged + "the tree of the directory comes back to entry 0, as the right sibling of entry 1"},
        {withNumberAt(withStorage, entryField(2, child), 1),
         damaged + "the tree of the directory comes back to entry 1, as the child of entry 2"},
        // a file that ends before its stream does
        {ending.chopped(11), damaged + "the last short sector ends 11 bytes short of the stream Workbook"},
        // a header that gives the other byte order, which xlrd refuses
        {QByteArray(blank).replace(28, 2, "\xff\xfe"),
         "Cannot read " + path + ": its header gives a big-endian byte order"},
        // a cell in the first row, and empty rows of a format of their own down to the last
        {withRecordsAt(
             blank, xls::SheetWindow,
             recordOf(xls::BlankCell, xls::Fields().u16(0).u16(0).u16(15))
                 + recordOf(xls::RowInfo,
                            xls::Fields().u16(65535).u16(0).u16(0).u16(255).u32(0).u16(0x01c0).u16(15))),
         "Cannot read " + path
             + ": its sheet Blad1 is full, as its empty rows are formatted down to row 65536"},
    };
    for (const auto &[content, text] : templates) {
        if (content)
            files::replace(path, *content);
        else
            files::remove(path);
        EXPECT_THAT(await(begin(RunKind::Manual).writeQuotes(quotesOf({"A"}), 1)), ElementsAre("A"));
        EXPECT_FALSE(
            await(begin(RunKind::Historical).writeHistory({"B", "B", {{.date = QDate(2026, 1, 2)}}})));
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(text), Has(text)));
    }
    EXPECT_THAT(filesIn(folder), SizeIs(5000));
}

} // namespace tarvello::test
