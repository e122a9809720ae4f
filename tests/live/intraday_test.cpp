#include "live/livetest.h"
#include "platform/folderlock.h"

#include <QComboBox>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::SizeIs;
using testing::UnorderedElementsAre;
using Button = Prompts::Button;

class Intraday : public LiveTest
{
protected:
    /// The first answer arrives only once the export is on.
    static void startExporting(const QWidget &window)
    {
        click(window, "cmdStartDownload");
        click(window, "cmdStartExport");
        waitForCountdown(window);
    }

    void serveTrade(const QByteArray &price, const QByteArray &volume)
    {
        const QByteArray trade =
            ",\"6/15/2026\",\"4:00pm\",9,13,8," + price + ',' + volume + ",\"NYSE\",\"Any\"";
        service.serve("/d/quotes.csv", crlfLines({"\"OTHER\"" + trade, "\"IBM\"" + trade}));
    }

    static void pick(const QWidget &window, const QString &box, const QString &text)
    {
        child<QComboBox>(window, box).setCurrentText(text);
    }
};

TEST_F(Intraday, ChoicesThatCouldNotBeReadStayAsStoredAndAChangeIsStored)
{
    SettingsStore &store = services().settingsStore;
    store.writeNumber("iinterval", 3);
    store.writeNumber("iserver", 1);
    services().database.setBusyWait(50ms);
    for (const bool change : {false, true}) {
        QWidget *window = nullptr;
        {
            const DatabaseHolder other(services().database.path(), "EXCLUSIVE");
            // Opening it is one action, which asks once; its box is answered Ignore.
            window = &open("mnuTick", "frmIntraday");
            EXPECT_THAT(prompts.takeTexts(), SizeIs(1));
        }
        if (change)
            child<QComboBox>(*window, "Combo1").setCurrentIndex(5);
        click(*window, "cmdFinished");
        EXPECT_EQ(store.readSetting("iinterval", {}) + store.readSetting("iserver", {}),
                  change ? "51" : "31");
    }
}

TEST_F(Intraday, ShowsTradesInColourAndWritesThemWhileExporting)
{
    QWidget &window = openIntraday({"IBM"});
    EXPECT_EQ(textOf(window, "Label5"), folder);
    EXPECT_THAT(enabledButtons(window), UnorderedElementsAre("Choose List", "Start download", "Finished"));

    serveTrade("10", "500");
    click(window, "cmdStartDownload");
    waitForCountdown(window);
    EXPECT_THAT(enabledButtons(window),
                UnorderedElementsAre("Stop download", "Start Exporting to Metastock"));
    EXPECT_EQ(colorOf(window, 0, 2), Qt::green);

    click(window, "cmdStartExport");
    EXPECT_THAT(enabledButtons(window), UnorderedElementsAre("Stop download", "Stop Exporting"));
    for (const auto &[price, volume] : {std::pair{"11", "700"}, {"12", "700"}, {"10.5", "750"}}) {
        serveTrade(price, volume);
        pollAgain(window);
    }
    EXPECT_THAT(gridRows(window, "ListView1"), ElementsAre(Has(u"|10.5|20260615|4:00pm|50|160001")));
    EXPECT_EQ(colorOf(window, 0, 0), Qt::red);

    click(window, "cmdStop");
    serveTrade("9", "900");
    pollAgain(window);
    stopPolling(window);
    EXPECT_EQ(textOf(window, "StatusBar1_1"), "");
    EXPECT_THAT(ticksOf("IBM"), ElementsAre("20260615 160000 11 200", "20260615 160001 10.5 50"));
}

TEST_F(Intraday, WindowsWorkSideBySideAndBesideADownload)
{
    const QString dailyFolder = installation.makeFolder("daily");
    addList(services(), "Daily", {ExportFormat::Ascii, dailyFolder, ".ASC"}, {"IBM"});
    QWidget &one = openIntraday({"OLIVE"});
    startExporting(one);
    QWidget &other = openIntraday({"SLIVER.AS", "^LIVE"});
    startExporting(other);

    download(open("menudownloadnow", "Autodownload"));
    pollAgain(one);
    waitForCountdown(other);
    stopPolling(one);
    pollAgain(other);
    stopPolling(other);

    EXPECT_THAT(filesIn(dailyFolder), ElementsAre("IBM.ASC"));
    EXPECT_THAT(ticksOf("OLIVE"), SizeIs(2));
    EXPECT_THAT(ticksOf("^LIVE"), SizeIs(3));
    EXPECT_THAT(ticksOf("SLIVER.AS"),
                ElementsAre(Has(u"15 180000 "), Has(u"15 180001 "), Has(u"15 180100 ")));
}

TEST_F(Intraday, AsksEachServerInBatchesAtTheChosenInterval)
{
    QWidget &window = openIntraday(numberedCodes(121) << "TULP.AS" << "EURUSD=X");
    pick(window, "Combo2", "Germany");
    click(window, "cmdStartDownload");
    waitForCountdown(window);
    EXPECT_THAT(service.requests("own.asp"), ElementsAre(Has(u"?s=TULP.AS+&")));
    EXPECT_THAT(service.requests("finance_domain /d/quotes.csv"), SizeIs(2));

    clock.advance(5s);
    EXPECT_EQ(textOf(window, "StatusBar1_1"), "25");
    pick(window, "Combo1", "10 seconds");
    pick(window, "Combo2", "USA");
    clock.advance(9s);
    EXPECT_EQ(textOf(window, "StatusBar1_1"), "1");
    pollAgain(window);
    EXPECT_THAT(service.requests("csv_main /d/quotes.csv"), SizeIs(2));

    pick(window, "Combo2", "Italy");
    stopPolling(window);
    click(window, "cmdFinished");
    const QWidget &next = open("mnuTick", "frmIntraday");
    EXPECT_EQ(textOf(next, "Combo1") + textOf(next, "Combo2"), "10 secondsItaly");
    EXPECT_THAT(enabledButtons(next), UnorderedElementsAre("Choose List", "Finished"));
}

TEST_F(Intraday, AStalledBatchHoldsUpNoOtherAndOnlyStopLetsTheProgramExit)
{
    service.fail("SLOW.AS", standin::Fault::Stall);
    QWidget &window = openIntraday({"SLOW.AS", "OLIVE"});
    click(window, "cmdStartDownload");
    waitUntil([&] { return !gridRows(window, "ListView1").filter("20260615").isEmpty(); });

    choose(mainWindow(), "menuexit");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Please first stop downloading"));
    EXPECT_TRUE(mainWindow().isVisible());
    stopPolling(window);
    exitProgram();
}

TEST_F(Intraday, AMissingFolderStartsNothing)
{
    folder += "gone";
    QWidget &window = openIntraday({"IBM"});
    click(window, "cmdStartDownload");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("The folder does not exist"));
    EXPECT_TRUE(child(window, "cmdStartDownload").isEnabled());
}

TEST_F(Intraday, AFolderInUseIsAskedAboutAndALostTickIsShownAndLogged)
{
    enableLog();
    QWidget &window = openIntraday({"OLIVE"});
    auto lock = FolderLock::tryLock(folder);
    prompts.willPress({Button::Retry, Button::Cancel});
    click(window, "cmdStartDownload");
    EXPECT_THAT(
        prompts.takeTexts(),
        testing::AllOf(SizeIs(2), testing::Each("Unable to create symbol OLIVE\r\nPlease close Metastock")));
    lock.reset();
    click(window, "cmdStartExport");
    waitForCountdown(window);
    EXPECT_THAT(textOf(window, "StatusBar1_2"), Has(u"A tick of OLIVE was not written"));
    EXPECT_THAT(logText(), Has("a tick of olive was not written"));
    stopPolling(window);

    lock = FolderLock::tryLock(folder);
    prompts.whileShown = [&lock](const auto &) { lock.reset(); };
    prompts.willPress({Button::Retry});
    clock.advance(1s);
    startExporting(window);
    EXPECT_THAT(prompts.takeTexts(), SizeIs(1));
    EXPECT_THAT(ticksOf("OLIVE"), SizeIs(1));
    EXPECT_EQ(textOf(window, "StatusBar1_2"), "");
    stopPolling(window);
}

TEST_F(Intraday, TheVolumeOfLostTicksGoesIntoTheNextOne)
{
    QWidget &window = openIntraday({"IBM"});
    const auto trade = [&](const QByteArray &volume) {
        serveTrade("10", volume);
        pollAgain(window);
    };
    serveTrade("10", "500");
    startExporting(window);

    auto lock = FolderLock::tryLock(folder);
    trade("600");
    trade("620");
    lock.reset();
    trade("623");
    trade("627");
    stopPolling(window);

    EXPECT_THAT(ticksOf("IBM"),
                ElementsAre("20260615 160000 10 500", "20260615 160003 10 123", "20260615 160004 10 4"));
}

TEST_F(Intraday, AFailureLeavesTheFolderFreeAndTheOtherSymbolsWorking)
{
    QWidget &window = openIntraday({"ALIVE", "FAR-TOO-LONG-TO-STORE"});
    startExporting(window);
    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre(Has(u"in procedure checkMetastockFolder of Form frmIntraday")));
    EXPECT_TRUE(FolderLock::tryLock(folder));
    EXPECT_THAT(ticksOf("ALIVE"), SizeIs(1));
    stopPolling(window);
}

} // namespace tarvello::test
