#include "core/text.h"
#include "metastock/vestrum.h"
#include "support/programtest.h"
#include "ui/dates.h"
#include "ui/grid.h"
#include "writers/kbfwriter.h"
#include "writers/linelayouts.h"

#include <QAction>
#include <QDateEdit>
#include <QRegularExpression>

namespace tarvello::test {

using namespace std::chrono_literals;
using standin::Fault;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// As YYYYMMDD.
QList<int> weekdays(QDate first, QDate last)
{
    QList<int> days;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (day.dayOfWeek() <= Qt::Friday)
            days += dateNumber(day);
    }
    return days;
}

QList<int> daysIn(const QString &path, TextLayout layout)
{
    QList<int> days;
    const QByteArray content = files::read(path);
    for (const QByteArrayView line : splitLines(content))
        days += storedLineDate(layout, line, {2026, 6, 15});
    return days;
}

QList<int> daysInKbf(const QString &path)
{
    QList<int> days;
    const QByteArray content = files::read(path);
    for (qsizetype offset = 0; offset < content.size(); offset += 14)
        days += kbfRecordDate(content.sliced(offset, 14));
    return days;
}

/// Stands for a format whose histories must be followed by current quotes.
class DemandingWriter : public QuoteWriter
{
public:
    DemandingWriter(WriterContext context, QStringList &calls) : m_context(std::move(context)), m_calls(calls)
    {}

    void write(const Quote &quote) override { m_calls += "quote " + quote.symbol; }

    Task<> writeHistory(History history) override
    {
        m_calls += "history " + history.symbol;
        m_context.requestCurrentQuotes();
        co_return;
    }

private:
    WriterContext m_context;
    QStringList &m_calls;
};

} // namespace

class HistoryDownload : public ProgramTest
{
protected:
    QWidget &openWindow() { return open("menuhistory", "History"); }

    QWidget &openWindow(QDate first, QDate last)
    {
        QWidget &window = openWindow();
        child<QDateEdit>(window, "startdatum").setDate(first);
        child<QDateEdit>(window, "einddatum").setDate(last);
        return window;
    }

    void add(ExportFormat format, const QString &extension, const QStringList &codes)
    {
        addList(services(), exportFormatName(format), {format, folder, extension}, codes);
    }

    QList<int> daysInMetaStock(const QString &path, const QString &code)
    {
        Vestrum vestrum(services());
        vestrum.registerVestrum();
        const auto reader = vestrum.library().openFolder(path);
        QList<int> days;
        for (const auto &bar :
             reader->loadData(reader->findSecurity(code, metastock::Periodicity::Daily).value()))
            days += bar.date;
        return days;
    }

    const QString folder = installation.makeFolder("quotes");
};

TEST_F(HistoryDownload, OverlappingHistoriesAndTheDailyDownloadLeaveEachDayOnceAndInOrder)
{
    const QStringList codes = {"SPLT", "ABN.AS"};
    services().settings.exportKbf = true;
    services().settings.kbfFolder = folder;
    add(ExportFormat::PrnPerSymbol, ".PRN", codes);
    add(ExportFormat::AdvancedGet, ".GET", codes);
    add(ExportFormat::Ascii, ".ASC", codes);
    for (const auto format : {ExportFormat::PrnAllSymbols, ExportFormat::Vision2000, ExportFormat::Vikingen,
                              ExportFormat::EasyCharts, ExportFormat::Amibroker, ExportFormat::Excel})
        add(format, {}, codes);

    const QString metaStock = installation.makeFolder("metastock");
    addList(services(), "MetaStock", {.format = ExportFormat::MetastockEod, .folder = metaStock}, codes);

    QWidget &window = openWindow({2019, 12, 2}, {2020, 1, 31});
    download(window);
    EXPECT_EQ(textOf(window, "StatusBar1_1"), "Export to Amibroker failed");

    // It extends the MetaStock securities, and so ends with a run of current quotes.
    click(openWindow({1999, 12, 1}, {2020, 1, 10}), "Command1");
    waitUntil([] { return !shownWindow("History"); });
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"The current quotes must be downloaded now")));
    download(open("menudownloadnow", "Autodownload"));

    const QList<int> days = weekdays({1999, 12, 1}, {2020, 1, 31}) << 2026'06'15;
    for (const QString &stem : {folder + "SPLT", folder + "ABN_AS"}) {
        EXPECT_EQ(daysIn(stem + ".PRN", TextLayout::StockguruPrn), days);
        EXPECT_EQ(daysIn(stem + ".GET", TextLayout::AdvancedGet), days);
        EXPECT_EQ(daysIn(stem + ".ASC", TextLayout::Ascii), days);
        EXPECT_EQ(daysInKbf(stem + ".kbf"), days);
    }
    for (const QString &code : codes)
        EXPECT_EQ(daysInMetaStock(metaStock, code), days);
    for (const char *name : {"History-2", "EZYHistory-2", "history-2.vsn", "H-2.txt"})
        EXPECT_EQ(files::read(folder + QString::fromLatin1(name)).count("20000103"), 2) << name;
    EXPECT_EQ(filesIn(folder).filter(QRegularExpression("^history.*xls$")).size(), 2 * codes.size());
    EXPECT_EQ(services().settingsStore.readSetting("datum", "none"), "none");
}

TEST_F(HistoryDownload, DaysOfALongPastGoIntoEachFormatThatCanHoldThem)
{
    enableLog();
    service.serve("/table.csv",
                  "Date,Open,High,Low,Close,Volume,Adj Close\n1927-01-03,4,4,4,4,40,4\n"
                  "1900-01-02,3,3,3,3,30,3\n1899-12-29,2,2,2,2,20,2\n1885-02-16,1,1,1,1,10,1\n");
    add(ExportFormat::Ascii, ".ASC", {"OLD"});
    add(ExportFormat::PrnPerSymbol, ".PRN", {"OLD"});
    const QString metaStock = installation.makeFolder("metastock");
    addList(services(), "MetaStock", {.format = ExportFormat::MetastockEod, .folder = metaStock}, {"OLD"});

    download(openWindow({1885, 2, 16}, {1927, 1, 3}));

    EXPECT_THAT(daysIn(folder + "OLD.ASC", TextLayout::Ascii),
                ElementsAre(1885'02'16, 1899'12'29, 1900'01'02, 1927'01'03));
    // Two digits hold a century of years, and MetaStock's dates begin in 1900.
    EXPECT_THAT(daysIn(folder + "OLD.PRN", TextLayout::StockguruPrn), ElementsAre(1927'01'03));
    EXPECT_THAT(daysInMetaStock(metaStock, "OLD"), ElementsAre(1900'01'02, 1927'01'03));
    EXPECT_THAT(logText(), testing::AllOf(Has("too old for this format: old,d,000102"),
                                          Has("too old for this format: 18991229")));
    EXPECT_THAT(column("SELECT startdatum FROM history WHERE gelukt"),
                ElementsAre("1885-02-16", "1885-02-16", "1885-02-16"));
}

TEST_F(HistoryDownload, AMiddleRangeThatTimesOutIsFilledByTheAutomaticRetry)
{
    add(ExportFormat::Ascii, ".ASC", {"ABC.MI"});
    service.fail("&a=6&b=22&c=2010", Fault::Stall, 2);
    QWidget &window = openWindow({2010, 1, 2}, {2011, 6, 30});

    click(window, "Command1");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        waitUntil([&] { return service.requests("&a=6&b=22").size() == attempt; });
        EXPECT_EQ(textOf(window, "StatusBar1_3"), QString("Request: %1").arg(attempt));
        EXPECT_EQ(textOf(window, "StatusBar2_2"), dateText({2010, 7, 22}));
        clock.advance(services().settings.requestTimeout);
    }
    waitUntil([&] { return child(window, "Command1").isEnabled(); });

    EXPECT_EQ(daysIn(folder + "ABC_MI.ASC", TextLayout::Ascii), weekdays({2010, 1, 2}, {2011, 6, 30}));
    inDialog("historyreportform", [](QWidget &report) {
        EXPECT_THAT(gridRows(report, "ListView1"),
                    testing::Contains(Has("ABC.MI|" + dateText({2010, 1, 4}))));
        EXPECT_THAT(gridRows(report, "ListView2") + gridRows(report, "ListView3"), IsEmpty());
        EXPECT_FALSE(child(report, "Command1").isVisible());
        click(report, "isButton1");
    });
    click(window, "rapportknop");
}

TEST_F(HistoryDownload, TheRetryFillsAGapInAMetaStockSecurityToo)
{
    add(ExportFormat::MetastockEod, {}, {"ABC.MI"});
    service.fail("&a=6&b=22&c=2010", Fault::ErrorStatus, 1);

    click(openWindow({2010, 1, 2}, {2011, 6, 30}), "Command1");
    waitUntil([] { return !shownWindow("History"); });

    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"The current quotes must be downloaded now")));
    EXPECT_EQ(daysInMetaStock(folder, "ABC.MI"), weekdays({2010, 1, 2}, {2011, 6, 30}) << 2026'06'15);
}

TEST_F(HistoryDownload, AHistoryBetweenStoredDaysFillsThemInEveryFormat)
{
    const QString metaStock = installation.makeFolder("metastock");
    addList(services(), "MetaStock", {.format = ExportFormat::MetastockEod, .folder = metaStock}, {"ABC.MI"});
    add(ExportFormat::Ascii, ".ASC", {"ABC.MI"});
    QWidget &daily = open("menudownloadnow", "Autodownload");
    download(daily);
    click(daily, "cmdFinished");

    for (const DateRange &period : {DateRange{{2012, 1, 2}, {2012, 4, 20}}, {{2012, 4, 23}, {2012, 6, 29}}}) {
        click(openWindow(period.first, period.last), "Command1");
        // Days joined to stored ones call for current quotes, after which the window closes.
        waitUntil([] {
            const QWidget *history = shownWindow("History");
            return !history || child(*history, "Command1").isEnabled();
        });
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"The current quotes must be downloaded now")));
        for (const char *name : {"History", "Autodownload"}) {
            if (const QWidget *window = shownWindow(QString::fromLatin1(name)))
                click(*window, "cmdFinished");
        }
    }

    const QList<int> days = weekdays({2012, 1, 2}, {2012, 6, 29}) << 2026'06'15;
    EXPECT_EQ(daysInMetaStock(metaStock, "ABC.MI"), days);
    EXPECT_EQ(daysIn(folder + "ABC_MI.ASC", TextLayout::Ascii), days);
    EXPECT_THAT(column("SELECT ticker FROM history WHERE NOT gelukt"), IsEmpty());
}

/// B's answers are refused; C's break off mid-line, from a server that announced no length.
TEST_F(HistoryDownload, WhatStaysMissingIsReportedAndCanBeAskedForAgain)
{
    add(ExportFormat::Vision2000, {}, {"A", "B", "C", "D"});
    service.fail("s=b&", Fault::ErrorStatus);
    service.fail("s=c&", Fault::BreakOff);
    // Without a length, an answer that lost its oldest day looks whole.
    service.fail("s=d&", Fault::LoseLastLine);
    inDialog("historyreportform", [this](QWidget &report) {
        const QString range = '|' + dateText({2026, 6, 11}) + '|' + dateText(clock.today());
        EXPECT_THAT(gridRows(report, "ListView2"),
                    ElementsAre("B" + range, "C" + range,
                                "D|" + dateText({2026, 6, 11}) + '|' + dateText({2026, 6, 11})));
        EXPECT_EQ(service.requests("s=b&").size(), 2);
        // Qt's client may repeat a request whose connection closed early by itself.
        EXPECT_GE(service.requests("s=c&").size(), 2 * services().settings.requestAttempts);
        service.heal();
        click(report, "Command1");
    });

    download(openWindow({2026, 6, 11}, clock.today()));

    EXPECT_THAT(filesIn(folder), ElementsAre("history-1.vsn"));
    for (const char *stored : {"|A|", "|B|", "|C|", "|D|"})
        EXPECT_EQ(files::read(folder + "history-1.vsn").count(stored), 3) << stored;
    EXPECT_EQ(service.requests("s=a&").size(), 1);
    EXPECT_EQ(services().settingsStore.readSetting("datum", {}), "2026-06-15");
}

TEST_F(HistoryDownload, ARunningDownloadRefusesToCloseUntilItIsStopped)
{
    add(ExportFormat::Ascii, ".ASC", {"A", "SLOW", "Z"});
    service.fail("slow", Fault::Stall);
    QWidget &window = openWindow();
    EXPECT_FALSE(child(window, "commandstoppen").isVisible());
    EXPECT_FALSE(child<QAction>(mainWindow(), "menudownloadnow").isEnabled());
    click(window, "Command1");
    waitUntil([this] { return !service.requests("slow").isEmpty(); });

    EXPECT_THAT(gridRows(window, "ListView1"), ElementsAre(Has(u"|Downloading....")));
    EXPECT_FALSE(child(window, "startdatum").isEnabled());
    choose(mainWindow(), "menuexit");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Please first stop downloading"));

    click(window, "commandstoppen");
    exitProgram();
    EXPECT_THAT(filesIn(folder), ElementsAre("A.ASC"));
    EXPECT_THAT(column("SELECT ticker FROM history"), ElementsAre("A"));
}

/// Start, while another program holds the database: the run reads its lists itself, so that the click asks
/// once. After Ignore, a list that it still could not read is named, and one that it could is downloaded and
/// booked.
TEST_F(HistoryDownload, AStartBesideAHeldDatabaseAsksOnceAndLeavesNoListOutUnsaid)
{
    for (const QString &code : QStringList{"A", "B", "C"})
        addList(services(), "List " + code, {ExportFormat::Ascii, folder, ".ASC"}, {code});
    services().database.setBusyWait(50ms);
    for (const bool lettingGo : {false, true}) {
        SCOPED_TRACE(lettingGo ? "letting go during the box" : "holding on");
        QWidget &window = openWindow({2026, 6, 8}, clock.today());
        EXPECT_THAT(downloadWhileHeld(window, lettingGo),
                    ElementsAre(Has(u"Another program holds the database")));
        if (lettingGo) {
            EXPECT_THAT(filesIn(folder), ElementsAre("A.ASC", "B.ASC", "C.ASC"));
            EXPECT_THAT(column("SELECT ticker FROM history WHERE gelukt ORDER BY ticker"),
                        ElementsAre("A", "B", "C"));
            EXPECT_EQ(textOf(window, "StatusBar1_1"), "");
        } else {
            EXPECT_THAT(filesIn(folder), IsEmpty());
            EXPECT_THAT(textOf(window, "StatusBar1_1").split(u'\n'),
                        ElementsAre(Has(u"List A could not be read"), Has(u"List B could not be read"),
                                    Has(u"List C could not be read")));
        }
        click(window, "cmdFinished");
    }
}

TEST_F(HistoryDownload, TheOptionsExcludeEachOtherAndExaminingTakesOnlySomeFormats)
{
    add(ExportFormat::Ascii, ".ASC", {});
    add(ExportFormat::Vikingen, {}, {});
    QWidget &window = openWindow({2020, 1, 6}, {2020, 1, 1});
    const auto shown = [&window] {
        QStringList names = {"Check1", "Check2", "startdatum"};
        names.removeIf([&window](const QString &name) { return !child(window, name).isVisible(); });
        return names.join(u' ');
    };
    EXPECT_EQ(child<QDateEdit>(window, "einddatum").date(), QDate(2020, 1, 6));

    click(window, "Check1");
    EXPECT_EQ(shown(), "Check1");
    click(window, "Check1");
    EXPECT_EQ(child<QDateEdit>(window, "einddatum").date(), clock.today());
    click(window, "Check2");
    EXPECT_EQ(shown(), "Check1 Check2 startdatum");

    GridModel &lists = child<Grid>(window, "ListView1").table();
    lists.setTicked(1, false);
    click(window, "Check2");
    lists.setTicked(1, true);
    EXPECT_EQ(shown(), "Check2");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Examening"), Has(u"Examening")));

    click(window, "cmdFinished");
    EXPECT_THAT(column("SELECT download FROM Lists ORDER BY ListID"), ElementsAre("1", "0"));
    EXPECT_EQ(child<QDateEdit>(openWindow(), "startdatum").date(), QDate(2020, 1, 6));
}

TEST_F(HistoryDownload, AWriterCanHaveCurrentQuotesFollowAndACallerWaitsForThoseToo)
{
    QStringList calls;
    WriterCatalog catalog;
    catalog.add(ExportFormat::MetastockEod, [&calls](const WriterContext &context) {
        return std::make_unique<DemandingWriter>(context, calls);
    });
    add(ExportFormat::MetastockEod, {}, {"A", "B"});
    service.fail("s=b&", Fault::ErrorStatus, 1);
    Commands commands(services(), catalog, mainWindow());

    await(commands.history().download({.dates = {{2010, 1, 4}, {2010, 1, 8}}}));

    EXPECT_THAT(calls, ElementsAre("history A", "history B", "quote A", "quote B"));
    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre("The current quotes must be downloaded now to set the dates correct"));
    EXPECT_FALSE(shownWindow("History"));
    EXPECT_TRUE(shownWindow("Autodownload"));
}

} // namespace tarvello::test
