#include "core/text.h"
#include "metastock/vestrum.h"
#include "platform/files.h"
#include "standin/packageendpoints.h"
#include "standin/signingkey.h"
#include "support/environment.h"
#include "support/peers.h"
#include "support/programtest.h"
#include "support/widgets.h"
#include "wizard/choices.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace tarvello::test {

using namespace std::chrono_literals;
using standin::Fault;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

bool canPress(const QWidget &page, const QString &button)
{
    return child(page, button).isVisible() && child(page, button).isEnabled();
}

void next(QWidget &page)
{
    waitUntil([&page] { return canPress(page, "Command2"); });
    click(page, "Command2");
}

void back(QWidget &page)
{
    click(page, "command3");
}

void cancel(QWidget &page)
{
    click(page, "command1");
}

using Step = std::pair<QString, std::function<void(QWidget &)>>;

/// Works the modal pages, which must come in this order.
void onPages(QList<Step> steps)
{
    if (steps.isEmpty())
        return;
    const Step step = steps.takeFirst();
    inDialog(step.first, [steps, work = step.second](QWidget &page) {
        work(page);
        onPages(steps);
    });
}

Step ticking(const QString &page, const QStringList &controls)
{
    return {page, [controls](QWidget &window) {
                for (const QString &control : controls)
                    click(window, control);
                next(window);
            }};
}

bool isChecked(const QWidget &page, const QString &button)
{
    return child<QAbstractButton>(page, button).isChecked();
}

} // namespace

class Wizards : public ProgramTest
{
protected:
    Wizards()
    {
        const auto key = standin::SigningKey::generate();
        moreDeployment = "[updates]\npublic_key=\"" + key.publicKey().toLatin1() + "\"\n";
        standin::addPackageEndpoints(service, key, 8);
    }

    /// Sets up the Dow Jones and the Dutch market, and hands the last page to `onLastPage`.
    void configure(ExportFormat format, const std::function<void(QWidget &)> &onLastPage)
    {
        prompts.willChoose(base);
        QList<Step> steps = {{"Form1", next},
                             ticking("Form2", {"Check1_0", "Check1_9"}),
                             ticking("Form3", {"isButton1"}),
                             ticking("Form4", {"Option1_" + QString::number(wizardFormat(format).option)})};
        if (format == ExportFormat::MetastockEod)
            steps += Step{"Form5", next};
        onPages(steps
                + QList<Step>{{"Form6", next}, {"Form7", next}, {"Form8", next}, {"Form9", onLastPage}});
        choose(mainWindow(), "mnuEasy");
    }

    void abortLastPage(QWidget &page)
    {
        prompts.willPress({Prompts::Button::Yes});
        cancel(page);
        EXPECT_THAT(prompts.takeTexts(), ElementsAre("Are you sure"));
        settle();
        EXPECT_EQ(textOf(page, "Label3"), "Task Aborted");
        next(page);
    }

    void followLink(const QString &link) { click(child(mainWindow(), "frmBrowseLoans"), link); }

    /// Goes through a guide's first page and the list editor. The list has one symbol.
    void followGuide(const QString &link, const QString &firstPage, const QString &secondPage,
                     const QString &format)
    {
        services().symbols.add({"ACME", "Acme", services().symbols.marketId("NYSE"), "Stock"});
        inDialog(firstPage, next);
        followLink(link);
        QWidget &editor = waitForWindow("marketform");
        typeInto(editor, "txtListname", "Mine");
        if (!format.isEmpty())
            chooseEntry(editor, "cboExport", format);
        prompts.willChoose(base);
        click(editor, "isButton1");
        pickFirstSymbol(editor, "NYSE New York");
        inDialog(secondPage, next);
        click(editor, "cmdFinish");
    }

    const QString base = installation.makeFolder("data");
};

class EveryFormat : public Wizards, public testing::WithParamInterface<ExportFormat>
{
protected:
    /// The days that the export holds of ACME.AS, as often as it holds them.
    QList<QDate> storedDays()
    {
        const WizardFormat &format = wizardFormat(GetParam());
        const QString folder = presetFolder(format.preset, base)
                               + (format.hasSymbolFiles ? QString("Dutch Market/") : QString());
        QList<QDate> days;
        if (GetParam() == ExportFormat::MetastockEod) {
            Vestrum vestrum(services());
            vestrum.registerVestrum();
            const auto reader = vestrum.library().openFolder(folder);
            for (const metastock::Bar &bar : reader->loadData(reader->securities().first()))
                days += dateFromNumber(bar.date);
            return days;
        }

        QByteArray content;
        for (const QString &name : filesIn(folder)) {
            if (!format.hasSymbolFiles || name.startsWith(u"ACME", Qt::CaseInsensitive))
                content += files::read(folder + name);
        }
        // A Vikingen record becomes one line.
        for (const QByteArray &line : content.replace("\r\n#", "#").split('\n')) {
            if (!format.hasSymbolFiles
                && !QByteArray(line).replace(".", "").replace("_", "").contains("ACMEAS"))
                continue;
            for (const QDate day : weekdaysUntil(clock.today())) {
                if (line.contains(day.toString(u"yyMMdd").toLatin1())
                    || line.startsWith(day.toString(u"MM/dd/yy").toLatin1()))
                    days += day;
            }
        }
        std::ranges::sort(days);
        return days;
    }

    static QList<QDate> weekdaysUntil(QDate last)
    {
        QList<QDate> days;
        for (QDate day(2026, 5, 25); day <= last; day = day.addDays(1)) {
            if (day.dayOfWeek() <= Qt::Friday)
                days += day;
        }
        return days;
    }
};

TEST_P(EveryFormat, ANewUserGetsEachDayOnceAndTheDailyDownloadAppends)
{
    configure(GetParam(), next);
    waitUntil([this] { return !service.requests("DUNE.AS").isEmpty() && !services().runGate.isTaken(); });
    settle();
    if (GetParam() == ExportFormat::MetastockEod) {
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"current quotes must be downloaded")));
        waitUntil([] { return !shownWindow("History"); });
        click(waitForWindow("Autodownload"), "cmdFinished");
        EXPECT_EQ(services().settings.metaMaxSymbols, 255);
    } else {
        click(waitForWindow("History"), "cmdFinished");
    }
    EXPECT_EQ(storedDays(), weekdaysUntil(clock.today()));
    EXPECT_THAT(gridRows(waitForWindow("frmBrowseLoans"), "ListView1"), SizeIs(2));
    EXPECT_THAT(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), SizeIs(1));

    clock.setNow(clock.now().addDays(1));
    download(open("menudownloadnow", "Autodownload"));
    EXPECT_EQ(storedDays(), weekdaysUntil(clock.today()));
}

INSTANTIATE_TEST_SUITE_P(EasyConfiguration, EveryFormat,
                         testing::Values(ExportFormat::MetastockEod, ExportFormat::Ascii,
                                         ExportFormat::PrnPerSymbol, ExportFormat::AdvancedGet,
                                         ExportFormat::Vision2000, ExportFormat::Vikingen,
                                         ExportFormat::PrnAllSymbols, ExportFormat::EasyCharts));

TEST_F(Wizards, ChoicesSurviveBackAndTheSummaryShowsThem)
{
    prompts.willChoose("/ab");
    prompts.willChoose(base);
    onPages({
        {"Form1",
         [](QWidget &page) {
             EXPECT_FALSE(child(page, "Frame2").isVisible());
             QTest::keyClick(&page, Qt::Key_Escape);
             page.close();
             next(page);
         }},
        {"Form2",
         [](QWidget &page) {
             next(page);
             ticking({}, {"Check1_12", "Check1_2"}).second(page);
         }},
        {"Form3",
         [](QWidget &page) {
             EXPECT_EQ(textOf(page, "Text1"), QDir::homePath() + "/TarvelloData");
             click(page, "isButton1");
             cancel(page);
             click(page, "isButton1");
             back(page);
         }},
        {"Form2", next},
        {"Form3", next},
        ticking("Form4", {"Option1_2"}),
        {"Form5",
         [](QWidget &page) {
             EXPECT_TRUE(isChecked(page, "Option1_1"));
             click(page, "Option1_2");
             back(page);
         }},
        {"Form4", next},
        {"Form5", next},
        {"Form6", next},
        {"Form7",
         [this](QWidget &page) {
             EXPECT_EQ(child<QListWidget>(page, "List1").item(0)->text(), "S&P 500");
             EXPECT_EQ(child<QListWidget>(page, "List2").item(1)->text(),
                       base + "Metastock/London FTSE 100 && 250");
             EXPECT_EQ(textOf(page, "Text2"), "Metastock 7.x or higher");
             next(page);
         }},
        ticking("Form8", {"Check1"}),
    });
    followLink("Label5");

    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Please choose a market", "Please choose a folder"));
    EXPECT_THAT(service.requests(".exe"), IsEmpty());
    EXPECT_THAT(gridRows(waitForWindow("frmBrowseLoans"), "ListView1"), SizeIs(2));
}

TEST_F(Wizards, TabReachesEveryControlOfEveryPage)
{
    const auto reached = [](const Step &step) {
        return Step{step.first, [step](QWidget &page) {
                        EXPECT_THAT(unreachedByTab(page), IsEmpty()) << step.first.toStdString();
                        step.second(page);
                    }};
    };
    prompts.willChoose(base);
    onPages({reached({"Form1", next}), reached(ticking("Form2", {"Check1_0"})),
             reached(ticking("Form3", {"isButton1"})),
             reached(ticking(
                 "Form4", {"Option1_" + QString::number(wizardFormat(ExportFormat::MetastockEod).option)})),
             reached({"Form5", next}), reached({"Form6", next}), reached({"Form7", next}),
             reached({"Form8", next}), reached({"Form9", [this](QWidget &page) { abortLastPage(page); }})});
    choose(mainWindow(), "mnuEasy");

    onPages({reached({"Form100", next}), reached({"Form200", [](QWidget &page) {
                                                      next(page);
                                                      chooseEntry(page, "Combobox1", "NYSE New York");
                                                      EXPECT_THAT(unreachedByTab(page), IsEmpty());
                                                      cancel(page);
                                                  }})});
    choose(mainWindow(), "mnuSync");

    for (const auto &[link, page] : {std::pair<QString, QString>("Label2", "FormW1"), {"Label3", "FormW3"}}) {
        onPages({reached({page, cancel})});
        followLink(link);
    }
}

TEST_F(Wizards, AnEarlierConfigurationIsWarnedOfAndLosesItsTicksOnlyOnceMarketsAreConfigured)
{
    addList(services(), "Old", {ExportFormat::Ascii, base, ".ASC"}, {"ACME"});
    addList(services(), "Older", {ExportFormat::Ascii, base, ".ASC"}, {"ACME"});
    const auto ticks = [this] { return column("SELECT download FROM Lists WHERE Listname LIKE 'Old%'"); };
    inDialog("Form1", [](QWidget &page) {
        EXPECT_TRUE(child(page, "Frame2").isVisible());
        click(page, "command3");
    });
    choose(mainWindow(), "mnuEasy");
    EXPECT_THAT(ticks(), ElementsAre("1", "1"));

    // Cancelled before anything is configured
    onPages({{"Form1", next}, {"Form2", cancel}});
    choose(mainWindow(), "mnuEasy");
    EXPECT_THAT(ticks(), ElementsAre("1", "1"));
    onPages({{"Form1", next}, ticking("Form2", {"Check1_0"}), {"Form3", cancel}});
    choose(mainWindow(), "mnuEasy");
    EXPECT_THAT(ticks(), ElementsAre("1", "1"));
    onPages({{"Form1", next}, {"Form2", [](QWidget &page) {
                                   for (const QString &box : QStringList{"Check1_0", "Check1_15", "Check1_1"})
                                       click(page, box);
                                   EXPECT_FALSE(isChecked(page, "Check1_0") || isChecked(page, "Check1_1"));
                                   next(page);
                               }}});
    choose(mainWindow(), "mnuEasy");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Wizard will not setup the markets.")));
    EXPECT_THAT(ticks(), ElementsAre("1", "1"));

    prompts.willChoose(base);
    onPages({{"Form1", next},
             ticking("Form2", {"Check1_0"}),
             ticking("Form3", {"isButton1"}),
             {"Form4", next},
             {"Form6", next},
             {"Form7", next},
             {"Form8", cancel}});
    choose(mainWindow(), "mnuEasy");
    EXPECT_THAT(ticks(), ElementsAre("0", "0"));
}

/// Lists that another program keeps from being read may be there all the same: after the one box, Abort ends
/// the wizard, and Ignore shows the page with its warning, which says why.
TEST_F(Wizards, AnEarlierConfigurationThatCannotBeReadIsWarnedOfAfterOneBox)
{
    addList(services(), "Old", {ExportFormat::Ascii, base, ".ASC"}, {"ACME"});
    services().database.setBusyWait(50ms);
    HoldingProgram other(services().database.path(), "EXCLUSIVE");
    std::optional<QStringList> warning; ///< none until the page shows
    inDialog("Form1", [&warning](QWidget &page) {
        warning.emplace();
        if (child(page, "Frame2").isVisible()) {
            for (const QLabel *paragraph : child(page, "Frame2").findChildren<QLabel *>())
                *warning += paragraph->text();
        }
        cancel(page);
    });
    for (const Prompts::Button answer : {Prompts::Button::Abort, Prompts::Button::Ignore}) {
        prompts.willPress({answer});
        choose(mainWindow(), "mnuEasy");
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));
        EXPECT_EQ(warning.has_value(), answer == Prompts::Button::Ignore);
    }
    EXPECT_THAT(warning.value_or(QStringList()),
                testing::Contains(Has(u"The stored lists could not be read")));
}

TEST_F(Wizards, AFailedMarketOrACancelEndsTheWizardWithoutTheHistoricalDownload)
{
    service.fail("udj.exe", Fault::ErrorPage);
    configure(ExportFormat::Ascii, [this](QWidget &page) {
        waitUntil([&page] { return child(page, "Label7").isVisible(); });
        EXPECT_EQ(textOf(page, "Label8"), "Dow Jones\r\n");
        EXPECT_FALSE(canPress(page, "Command2"));
        abortLastPage(page);
    });

    service.heal();
    service.fail("udj.exe", Fault::Stall);
    const qsizetype earlier = service.requests(".exe").size();
    configure(ExportFormat::Ascii, [&](QWidget &page) {
        waitUntil([&] { return service.requests(".exe").size() > earlier; });
        abortLastPage(page);
    });
    EXPECT_THAT(service.requests(".exe"), SizeIs(earlier + 1));
    EXPECT_FALSE(shownWindow("History"));
}

TEST_F(Wizards, TheSettingsThatItStoredLeaveTheChangeOfAnOpenPreferencesWindow)
{
    QWidget &preferences = open("menuOptions", "frmOptions");
    click(preferences, "Check4");
    prompts.willChoose(base);
    onPages({{"Form1", next},
             ticking("Form2", {"Check1_0"}),
             ticking("Form3", {"isButton1"}),
             ticking("Form4", {"Option1_" + QString::number(wizardFormat(ExportFormat::Ascii).option)}),
             {"Form6", next},
             {"Form7", next},
             {"Form8", cancel}});
    choose(mainWindow(), "mnuEasy");

    click(preferences, "Command1");
    EXPECT_THAT(column("SELECT split FROM global2"), ElementsAre("0 "));
    EXPECT_THAT(column("SELECT Listname FROM Lists"), ElementsAre("Dow Jones Industrial"));
}

TEST_F(Wizards, AHistoricalDownloaderThatWasOpenDownloadsTheNewListsAlone)
{
    addList(services(), "Old", {ExportFormat::Ascii, installation.makeFolder("old"), ".ASC"}, {"OLDCO"});
    open("menuhistory", "History");

    configure(ExportFormat::Ascii, next);

    waitUntil([this] { return !service.requests("DUNE.AS").isEmpty() && !services().runGate.isTaken(); });
    settle();
    EXPECT_THAT(service.requests("OLDCO"), IsEmpty());
}

TEST_F(Wizards, TheSynchroniserListsAMarketByItsStoredNameAndCancelStopsIt)
{
    const auto synchronise = [](const std::function<void(QWidget &)> &then) {
        return Step{"Form200", [then](QWidget &page) {
                        next(page);
                        chooseEntry(page, "Combobox1", "NYSE New York");
                        next(page);
                        EXPECT_THAT(enabledAmong(page, {"Command2", "command3"}), IsEmpty());
                        then(page);
                        cancel(page);
                    }};
    };
    onPages({{"Form100", next}, {"Form200", back}, {"Form100", next}, synchronise([](QWidget &page) {
                 waitUntil([&page] { return textOf(page, "command1") == "Done"; });
             })});
    choose(mainWindow(), "mnuSync");
    EXPECT_THAT(service.requests("/update/market/"), ElementsAre("update /update/market/NYSE.txt"));
    EXPECT_THAT(gridRows(waitForWindow("browser"), "ListView1"), SizeIs(204));

    service.fail("/update/market/", Fault::Stall);
    onPages({{"Form100", next}, synchronise([this](QWidget &) {
                 waitUntil([this] { return service.requests("/update/market/").size() == 2; });
             })});
    choose(mainWindow(), "mnuSync");
    EXPECT_TRUE(waitForWindow("browser").close());
}

TEST_F(Wizards, TheEndOfDayGuideLeadsToAHistory)
{
    inDialog("FormW3", cancel);
    followLink("Label3");
    EXPECT_FALSE(shownWindow("marketform"));

    followGuide("Label3", "FormW3", "FormW4", "ASCII (one file per symbol)");

    QWidget &downloader = waitForWindow("History");
    clickRow(downloader, "ListView1", 0);
    QTest::keyClick(&child(downloader, "ListView1"), Qt::Key_Space);
    download(downloader);
    EXPECT_THAT(files::read(base + "ACME.ASC"), Has("20260615,"));
}

TEST_F(Wizards, TheIntradayGuideLeadsToTicks)
{
    followGuide("Label2", "FormW1", "FormW2", {});

    QWidget &downloader = waitForWindow("frmIntraday");
    inDialog("frmBrowseLists", [](QWidget &chooser) { click(chooser, "command1"); });
    click(downloader, "cmdList");
    click(downloader, "cmdStartDownload");
    click(downloader, "cmdStartExport");
    waitUntil([this] {
        clock.advance(1s);
        return filesIn(base).contains("F1.DAT");
    });
    click(downloader, "cmdStopDownload");
    waitUntil([&downloader] { return canPress(downloader, "cmdStartDownload"); });
}

} // namespace tarvello::test
