#include "eod/windows/currentquoteswindow.h"
#include "support/programtest.h"
#include "ui/grid.h"

#include <QAction>
#include <QTest>

namespace tarvello::test {

using namespace std::chrono_literals;
using standin::Fault;
using testing::ElementsAre;
using testing::IsEmpty;
using Button = Prompts::Button;

class DailyDownload : public ProgramTest
{
protected:
    struct Report
    {
        QStringList notDownloaded;
        QStringList notFound;
        QStringList changed;
    };

    QWidget &openWindow() { return open("menudownloadnow", "Autodownload"); }
    void addAsciiList(const QStringList &codes)
    {
        addList(services(), "List", {ExportFormat::Ascii, folder, ".ASC"}, codes);
    }

    static Report reportOf(const QWidget &window)
    {
        Report report;
        inDialog("reportform", [&report](QWidget &dialog) {
            report = {gridRows(dialog, "ListView1"), gridRows(dialog, "ListView2"),
                      gridRows(dialog, "ListView3")};
            click(dialog, "isButton1");
        });
        click(window, "rapportknop");
        return report;
    }

    /// Starts a download whose second list gets no answer.
    QWidget &startStalledDownload()
    {
        addAsciiList({"IBM"});
        addList(services(), "Stalled", {ExportFormat::PrnAllSymbols, folder, ".PRN"}, {"SLOW"});
        service.fail("SLOW", Fault::Stall);
        QWidget &window = openWindow();
        click(window, "Command1");
        waitUntil([this] { return !service.requests("SLOW").isEmpty(); });
        return window;
    }

    const QString folder = installation.makeFolder("quotes");
};

class DailyDownloadInYear : public DailyDownload, public testing::WithParamInterface<int>
{
};

TEST_P(DailyDownloadInYear, WritesEveryFormatAndASecondRunAddsNoDay)
{
    const QByteArray yyyy = QByteArray::number(GetParam());
    const QByteArray yy = yyyy.right(2);
    clock.setNow(QDate(GetParam(), 4, 21).startOfDay());
    service.serve("/k2010a/own.asp",
                  "\"ABC.AS\"," + yyyy + "0420,4:00pm,12.5,12.9,1.23456,12.75,70000,AEX,\"Abc Holding\"\r\n");
    services().settings.exportKbf = true;
    services().settings.kbfFolder = folder;
    for (const auto &[format, extension] : {std::pair{ExportFormat::PrnPerSymbol, QString(".PRN")},
                                            {ExportFormat::AdvancedGet, ".GET"},
                                            {ExportFormat::Ascii, ".ASC"},
                                            {ExportFormat::PrnAllSymbols, ".PRN"},
                                            {ExportFormat::Vision2000, {}},
                                            {ExportFormat::Vikingen, {}},
                                            {ExportFormat::EasyCharts, {}}})
        addList(services(), exportFormatName(format), {format, folder, extension}, {"ABC.AS"});
    addList(services(), "Zz last", {}, {"ABC.AS"});
    files::create(folder + "abc_as.prn", "ABC_AS,D,991231,1,1,1,1,1,1\r\n");
    QWidget &window = openWindow();

    download(window);
    download(window);

    const QString today = QString::number(GetParam()) + "0421";
    const QByteArray prices = "12.5,12.9,1.23456,12.75,70000";
    const std::pair<QString, QByteArrayList> expected[] = {
        {"abc_as.prn", {"ABC_AS,D,991231,1,1,1,1,1,1", "ABC_AS,D," + yy + "0420," + prices + ",1"}},
        {"ABC_AS.GET", {"04/20/" + yy + ',' + prices + ",0"}},
        {"ABC_AS.ASC", {yyyy + "0420," + prices}},
        {"Quotes" + today + "-2.PRN",
         {"<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>", "ABC.AS," + yyyy + "0420," + prices}},
        {"quotes" + today + "-2.vsn",
         {"0|8|precq", "7|TVAS|ABC.AS|Abc Holding||" + yyyy + "0420|12.5|12.9|1.23456|12.75|70000"}},
        {"C0421-2.txt",
         {"%I2", "+ABC_AS,Abc Holding", '#' + yyyy + "0420", "ABC_AS,12.9,1.23456,12.75,70000,,12.5"}},
        {"EZYQuotes" + today + "-2", {"ABCAS," + yy + "0420,12.5000,12.9000,1.2345,12.7500,70000"}},
    };
    for (const auto &[name, lines] : expected)
        EXPECT_EQ(files::read(folder + name), crlfLines(lines));
    EXPECT_EQ(files::read(folder + "ABC_AS.kbf"),
              char(yy.toInt()) + QByteArray::fromHex("a20c00e601003b0c00c0110170"));
    EXPECT_EQ(files::read(services().folder.file("ami2.txt")),
              crlfLines({R"("ABC.AS","Abc Holding",12.75,"04/20/)" + yyyy
                         + R"(","4:00pm",0.00,12.5,12.9,1.23456,70000)"}));
    EXPECT_EQ(textOf(window, "StatusBar1_3"), "Export to Amibroker failed");
    EXPECT_THAT(reportOf(window), testing::FieldsAre(IsEmpty(), IsEmpty(), IsEmpty()));
}

INSTANTIATE_TEST_SUITE_P(Years, DailyDownloadInYear, testing::Values(2026, 2036));

TEST_F(DailyDownload, ADeadHostOrAnErrorPageIsReportedAsNotDownloaded)
{
    moreDeployment = "csv_main=localhost:1\n";
    service.fail("csv_hk", Fault::Drop);
    service.fail("csv_it", Fault::ErrorPage);
    addAsciiList({"IBM", "ABN.AS"});
    QWidget &window = openWindow();

    download(window);

    EXPECT_THAT(reportOf(window), testing::FieldsAre(ElementsAre("IBM"), IsEmpty(), IsEmpty()));
    EXPECT_THAT(filesIn(folder), ElementsAre("ABN_AS.ASC"));
}

TEST_F(DailyDownload, ATimedOutRequestIsMadeAgain)
{
    QWidget &window = startStalledDownload();
    service.heal();
    clock.advance(60s);
    waitUntil([&] { return child(window, "Command1").isEnabled(); });
    EXPECT_THAT(files::read(folder + "Quotes20260615-1.PRN"), Has("SLOW,20260615,"));
}

TEST_F(DailyDownload, AChangedTickerKeepsItsHistoryAndOnlyAVanishedOneCanBeRemoved)
{
    service.market().delist("OLD", "NEW");
    service.market().delist("GONE");
    addAsciiList({"OLD", "GONE"});
    files::create(folder + "OLD.ASC", "20260612,1,1,1,1,1\r\n");
    QWidget &window = openWindow();

    download(window);

    EXPECT_THAT(filesIn(folder), ElementsAre("NEW.ASC"));
    EXPECT_THAT(files::read(folder + "NEW.ASC"),
                Has("20260612,1,1,1,1,1\r\n20260615," + latestDay("NEW").open.toByteArray()));
    EXPECT_THAT(reportOf(window), testing::FieldsAre(IsEmpty(), ElementsAre("GONE"), ElementsAre("OLD|NEW")));

    prompts.willPressEnter();
    prompts.willPress({Button::Yes});
    inDialog("reportform", [](QWidget &report) {
        for (int clicks = 0; clicks < 3; ++clicks)
            click(report, "Command1");
        click(report, "isButton1");
    });
    click(window, "rapportknop");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Delete Symbols?", "Delete Symbols?"));
    EXPECT_THAT(column("SELECT codeyahoo FROM query2"), ElementsAre("NEW"));
}

TEST_F(DailyDownload, ARunningDownloadRefusesTheExitUntilItIsStopped)
{
    QWidget &window = startStalledDownload();
    EXPECT_THAT(gridRows(window, "ListView1"),
                ElementsAre(testing::Not(Has(u"Downloading")), Has(u"|Downloading....")));
    EXPECT_EQ(textOf(window, "StatusBar1_1"), "Downloading 1 quotes....");
    EXPECT_FALSE(child<QAction>(mainWindow(), "Daily").isEnabled());

    choose(mainWindow(), "menuexit");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Please first stop downloading"));
    EXPECT_TRUE(mainWindow().isVisible());

    click(window, "commandstoppen");
    waitUntil([&] { return child(window, "Command1").isEnabled(); });
    EXPECT_EQ(textOf(window, "StatusBar1_3"), "Download abborted by user");
    EXPECT_THAT(filesIn(folder), ElementsAre("IBM.ASC"));
    exitProgram();
}

TEST_F(DailyDownload, AnExitRightAfterStopWaitsForTheRunToEnd)
{
    click(startStalledDownload(), "commandstoppen");
    exitProgram();
}

TEST_F(DailyDownload, AForcedRunWarnsBeforeItStops)
{
    addAsciiList({"SLOW"});
    services().lists.clearDownloads();
    service.fail("SLOW", Fault::Stall);
    auto &window = dynamic_cast<CurrentQuotesWindow &>(openWindow());
    window.startForcedRun({1});
    waitUntil([this] { return !service.requests("SLOW").isEmpty(); });

    prompts.willPress({Button::No, Button::Yes});
    click(window, "commandstoppen");
    click(window, "commandstoppen");

    waitUntil([&] { return child(window, "Command1").isEnabled(); });
    EXPECT_THAT(prompts.takeTexts().mid(2),
                ElementsAre(Has(u"corrupt the Metastock"), " do you really want to stop downloading?"));
}

TEST_F(DailyDownload, OnlyTickedListsAreDownloadedAndTheTicksAreRemembered)
{
    addList(services(), "Ticks", {.format = ExportFormat::MetastockIntraday}, {});
    click(openWindow(), "Command1");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("No lists to download"));
    click(waitForWindow("Autodownload"), "cmdFinished");

    addAsciiList({"IBM"});
    QWidget &window = openWindow();
    auto &grid = child<Grid>(window, "ListView1");
    grid.selectRow(0);
    QTest::keyClick(&grid, Qt::Key_Space);
    download(window);
    click(window, "cmdFinished");

    EXPECT_THAT(filesIn(folder), IsEmpty());
    EXPECT_THAT(column("SELECT download FROM Lists WHERE Listname = 'List'"), ElementsAre("0"));
    EXPECT_TRUE(child<QAction>(mainWindow(), "Daily").isEnabled());
}

/// Start, while another program holds the database: the run reads its lists itself, so that the click asks
/// once. After Ignore, a list that it still could not read is named, and one that it could is downloaded.
TEST_F(DailyDownload, AStartBesideAHeldDatabaseAsksOnceAndLeavesNoListOutUnsaid)
{
    const QStringList codes = {"IBM", "MSFT", "ABN.AS"};
    for (const QString &code : codes)
        addList(services(), "List " + code, {ExportFormat::Ascii, folder, ".ASC"}, {code});
    services().database.setBusyWait(50ms);
    for (const bool lettingGo : {false, true}) {
        SCOPED_TRACE(lettingGo ? "letting go during the box" : "holding on");
        QWidget &window = openWindow();
        EXPECT_THAT(downloadWhileHeld(window, lettingGo),
                    ElementsAre(Has(u"Another program holds the database")));
        if (lettingGo) {
            EXPECT_THAT(filesIn(folder), ElementsAre("ABN_AS.ASC", "IBM.ASC", "MSFT.ASC"));
            EXPECT_EQ(textOf(window, "StatusBar1_3"), "");
        } else {
            EXPECT_THAT(filesIn(folder), IsEmpty());
            EXPECT_THAT(textOf(window, "StatusBar1_3").split(u'\n'),
                        ElementsAre(Has(u"List ABN.AS could not be read"), Has(u"List IBM could not be read"),
                                    Has(u"List MSFT could not be read")));
        }
        click(window, "cmdFinished");
    }
}

} // namespace tarvello::test
