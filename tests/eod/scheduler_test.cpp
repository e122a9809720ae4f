#include "eod/scheduler.h"
#include "support/servicestest.h"

#include <QScopeGuard>

#include <ctime>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

/// A moment in the week of Monday 15 June 2026: "15 08:00:00".
QDateTime at(const QString &text)
{
    return QDateTime::fromString("2026-06-" + text, "yyyy-MM-dd hh:mm:ss");
}

QString textOf(const QDateTime &moment)
{
    return moment.toString(u"dd hh:mm:ss");
}

const Schedule daily;
const Schedule hourly{.interval = {1, 0}};
const Schedule endless{.start = {22, 0}, .stop = {22, 0}, .interval = {1, 0}};

Schedule onWeekdays(Schedule schedule)
{
    schedule.skipWeekend = true;
    return schedule;
}

} // namespace

TEST(DownloadTimes, TheFirstIsTodaysStartUntilTheStopTimeHasPassed)
{
    const std::tuple<Schedule, FirstDay, QString, QString> cases[] = {
        {hourly, FirstDay::Today, "15 07:00:00", "15 08:00:00"},
        {hourly, FirstDay::Today, "15 17:30:00", "15 08:00:00"},
        {daily, FirstDay::Today, "15 17:30:01", "16 08:00:00"},
        {daily, FirstDay::Tomorrow, "15 07:00:00", "16 08:00:00"},
        {endless, FirstDay::Today, "15 23:00:00", "15 22:00:00"},
        {daily, FirstDay::Tomorrow, "19 10:00:00", "20 08:00:00"},
        {onWeekdays(daily), FirstDay::Tomorrow, "19 10:00:00", "22 08:00:00"},
        {onWeekdays(daily), FirstDay::Today, "21 10:00:00", "22 08:00:00"},
    };
    for (const auto &[schedule, day, now, expected] : cases)
        EXPECT_EQ(textOf(firstDownload(schedule, day, at(now))), expected) << qPrintable(now);
}

TEST(DownloadTimes, TheNextCountsFromTheEndOfTheRunAndKeepsToTheListsHours)
{
    const std::tuple<Schedule, QString, QString, QString> cases[] = {
        {daily, "15 08:00:00", "15 08:00:07", "16 08:00:00"},
        {daily, "15 08:00:00", "18 07:00:00", "18 08:00:00"},
        {daily, "15 08:00:00", "15 07:10:00", "16 08:00:00"}, // the clock was set back
        {{.start = {23, 59}}, "15 23:59:00", "16 00:00:09", "16 23:59:00"},
        {hourly, "15 09:00:00", "15 09:06:40", "15 10:06:40"},
        {hourly, "15 16:00:00", "15 16:30:00", "15 17:30:00"},
        {hourly, "15 16:00:00", "15 16:30:01", "16 08:00:00"},
        {{.interval = {20, 0}}, "15 08:00:00", "15 15:00:00", "16 08:00:00"},
        {endless, "15 23:00:00", "15 23:30:00", "16 00:30:00"},
        {onWeekdays(daily), "19 08:00:00", "19 08:01:00", "22 08:00:00"},
        {onWeekdays(endless), "19 23:00:00", "19 23:30:00", "22 22:00:00"},
    };
    for (const auto &[schedule, due, now, expected] : cases)
        EXPECT_EQ(textOf(nextDownload(schedule, at(due), at(now))), expected) << qPrintable(now);
}

TEST(DownloadTimes, AMissedOneIsMadeLateExceptInAPause)
{
    const std::tuple<Schedule, QString, QString, QString> cases[] = {
        {daily, "15 08:00:00", "17 22:00:00", "15 08:00:00"},
        {onWeekdays(daily), "19 08:00:00", "20 10:00:00", "22 08:00:00"},
        {hourly, "15 08:00:00", "15 17:30:03", "15 08:00:00"},
        {hourly, "15 17:00:00", "15 22:00:00", "16 08:00:00"},
        {hourly, "15 17:00:00", "16 06:00:00", "16 08:00:00"},
        {hourly, "16 08:00:00", "16 08:00:05", "16 08:00:00"},
    };
    for (const auto &[schedule, due, now, expected] : cases)
        EXPECT_EQ(textOf(postponedDownload(schedule, at(due), at(now))), expected) << qPrintable(now);
}

TEST(DownloadTimes, AStartTimeSurvivesTheChangesToAndFromSummerTime)
{
    const auto restoreZone = qScopeGuard([zone = qgetenv("TZ")] {
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
    });
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const auto startsAfter = [](QDate day, QTime start) {
        QStringList starts;
        for (QDateTime due(day, start); starts.size() < 2; starts += textOf(due.toUTC()))
            due = nextDownload({.start = start}, due, due.addSecs(5));
        return starts;
    };
    EXPECT_THAT(startsAfter({2026, 3, 28}, {8, 0}), ElementsAre("29 06:00:00", "30 06:00:00"));
    EXPECT_THAT(startsAfter({2026, 3, 28}, {2, 30}), ElementsAre("29 01:30:00", "30 00:30:00"));
    EXPECT_THAT(startsAfter({2026, 10, 24}, {2, 30}), ElementsAre(Has(u"25 "), "26 01:30:00"));
}

class SchedulerTest : public ServicesTest
{
protected:
    void TearDown() override
    {
        stop.request_stop();
        await(std::move(*running));
    }

    SymbolList &add(const QString &name, const Schedule &schedule, const QStringList &codes = {"IBM"})
    {
        SymbolList &list = lists.emplace_back(
            addList(services(), name, {ExportFormat::Ascii, installation.makeFolder(name), ".ASC"}, codes));
        list.schedule = schedule;
        return list;
    }

    void start(const QString &now)
    {
        clock.setNow(at(now));
        QList<int> ids;
        for (const SymbolList &list : std::as_const(lists))
            ids += list.id;
        scheduler.emplace(services(), writers, stop.get_token());
        QObject::connect(&*scheduler, &Scheduler::statusChanged, [this, ids](int id, const QString &status) {
            downloading = status == u"Downloading....";
            if (downloading)
                runs += clock.now().toString(u"dd hh:mm ") + lists.at(ids.indexOf(id)).name;
        });
        QObject::connect(&*scheduler, &Scheduler::messagesChanged,
                         [this](const QString &text) { messages = text; });
        running = scheduler->run(lists, FirstDay::Today, [ids] { return ids; });
    }

    /// The clock stands still during a run.
    void runUntil(const QString &end)
    {
        for (const QDateTime moment = at(end); clock.now() < moment;) {
            clock.advance(clock.nextCall().value());
            if (downloading)
                waitUntil([this] { return !downloading; });
        }
    }

    WriterCatalog writers;
    QList<SymbolList> lists;
    std::stop_source stop;
    std::optional<Scheduler> scheduler;
    std::optional<Task<>> running;
    bool downloading = false;
    QStringList runs;
    QString messages;
};

TEST_F(SchedulerTest, AWeekHasExactlyItsRuns)
{
    add("office", {.start = {9, 0}, .stop = {17, 0}, .interval = {5, 0}, .skipWeekend = true});
    add("night", {.start = {23, 59}, .stop = {23, 59}});
    start("15 18:00:00");
    runUntil("22 18:00:00");

    EXPECT_THAT(runs,
                ElementsAreArray({"15 23:59 night", "16 09:00 office", "16 14:00 office", "16 23:59 night",
                                  "17 09:00 office", "17 14:00 office", "17 23:59 night", "18 09:00 office",
                                  "18 14:00 office", "18 23:59 night", "19 09:00 office", "19 14:00 office",
                                  "19 23:59 night", "20 23:59 night", "21 23:59 night", "22 09:00 office",
                                  "22 14:00 office"}));
    EXPECT_EQ(files::read(lists.first().target.folder + "IBM.ASC").count('\n'), 5);
}

TEST_F(SchedulerTest, AfterASuspensionADailyListRunsOnceAndAPausedOneWaits)
{
    add("daily", daily);
    add("hourly", hourly);
    start("15 07:00:00");
    clock.setNow(at("17 22:00:00"));
    runUntil("18 08:30:00");

    EXPECT_THAT(runs, ElementsAre("17 22:00 daily", "18 08:00 daily", "18 08:00 hourly"));
}

TEST_F(SchedulerTest, ADueListWaitsForAnotherRunAndUsesTheFolderThatItHasThen)
{
    SymbolList edited = add("list", daily);
    RunGate::Turn other = await(services().runGate.enter({}));
    await(services().symbolTables.loadConversionTable({}));
    start("15 10:00:00");
    edited.target.folder = installation.makeFolder("elsewhere");
    services().lists.writeData(edited, {"IBM"});

    clock.advance(1min);
    EXPECT_TRUE(downloading);
    EXPECT_THAT(service.requests("IBM"), IsEmpty());
    other.reset();
    waitUntil([this] { return !downloading; });
    EXPECT_THAT(filesIn(edited.target.folder), ElementsAre("IBM.ASC"));
}

TEST_F(SchedulerTest, ItDownloadsWhileNobodyAnswersTheOfferOfANewVersion)
{
    service.serve("/update/proversion.txt", "2");
    const QString file = add("list", daily).target.folder + "IBM.ASC";
    prompts.whileShown = [&](const auto &) { waitUntil([&] { return files::fileExists(file); }); };
    start("15 10:00:00");
    runUntil("15 10:00:01");

    waitUntil([this] { return prompts.hasMessages(); });
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"There is a new version")));
}

/// The start left the settings unread: a run reads them first, and says so when it cannot, asking nobody.
TEST_F(SchedulerTest, ARunReadsTheSettingsThatTheStartCouldNotOrSaysItCannot)
{
    const QString kbfFolder = installation.makeFolder("kbf");
    services().database.connection().execute("UPDATE globaal SET select2 = 1, h2 = ?", {kbfFolder});
    services().database.setBusyWait(50ms);
    services().settings = Settings();
    add("list", hourly);
    start("15 10:00:00");
    {
        const DatabaseHolder other(services().database.path(), "EXCLUSIVE");
        runUntil("15 10:00:03");
    }
    EXPECT_THAT(messages.split(u'\n'), testing::Contains(QString("list: ") + defaultSettingsInUse));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"in procedure startIt of Form Autodownload2")));

    runUntil("15 11:01:00");
    EXPECT_EQ(messages, "");
    EXPECT_THAT(filesIn(kbfFolder), ElementsAre("IBM.kbf"));
}

TEST_F(SchedulerTest, AListsFailureStaysInSightAndEndsNothing)
{
    service.market().delist("GONE");
    add("first", daily, {"GONE"});
    add("second", daily);
    start("15 10:00:00");
    runUntil("15 10:01:00");
    EXPECT_EQ(messages, "first: Not downloaded: GONE");

    services().database.close();
    clock.setNow(at("16 10:00:00"));
    runUntil("16 10:01:00");
    EXPECT_EQ(messages, "first: The database is closed\nsecond: The database is closed");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"in procedure startIt of Form Autodownload2")));
}

} // namespace tarvello::test
