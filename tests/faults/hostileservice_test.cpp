#include "eod/currentquotesrun.h"
#include "faults/hostileservice.h"
#include "quotes/symbolsearch.h"
#include "runs/historyrun.h"
#include "support/servicestest.h"

#include <QTimer>

#include <random>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;
using Ending = HostileService::Ending;

namespace {

const QByteArray ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";

/// Both a quote and a history: each parser skips the lines of the other.
QByteArray pricesOf(const QByteArray &price)
{
    return crlfLines({"Date,Open,High,Low,Close,Volume,Adj Close",
                      R"("IBM","6/15/2026","4:00pm",1,3,1,)" + price + R"(,100,"NYSE","Name")",
                      "2026-06-12,1,3,1," + price + ",100," + price});
}

QByteArray redirectTo(const QByteArray &address)
{
    return "HTTP/1.1 302 Found\r\nConnection: close\r\nContent-Length: 0\r\nLocation: " + address
           + "\r\n\r\n";
}

QByteArray noise()
{
    QByteArray bytes(100'000, '\0');
    std::ranges::generate(bytes, std::minstd_rand());
    return bytes;
}

} // namespace

class HostileAnswers : public ServicesTest
{
protected:
    HostileAnswers()
    {
        for (const QString &role : Hosts::keys()) {
            if (role != u"update")
                moreDeployment += QString("%1=localhost:%2\n").arg(role).arg(hostile.serverPort()).toUtf8();
        }
        lists += addList(services(), "List", {ExportFormat::Ascii, folder, ".ASC"}, {"IBM"});
        files::create(folder + "IBM.ASC", stored);
    }

    Task<> downloadDaily(std::stop_token stop)
    {
        CurrentQuotesRun run(services(), writers, RunKind::Manual, stop);
        co_await run.download(lists);
    }

    Task<> downloadHistory(std::stop_token stop)
    {
        HistoryRun run(services(), writers, stop);
        co_await run.download(lists, {.dates = {{2026, 6, 1}, {2026, 6, 12}}});
    }

    Task<> search(std::stop_token stop)
    {
        SymbolSearch search(services().http, clock, services().settings, stop);
        co_await search.find({.text = "IBM"});
    }

    static constexpr std::array allWork = {&HostileAnswers::downloadDaily, &HostileAnswers::downloadHistory,
                                           &HostileAnswers::search};

    /// Only the size limit may end an endless body. Otherwise the clock goes on, because a request on a
    /// connection that is closed again and again, or whose head never ends, can be left to its time-out.
    void doAllWorkWith(const QByteArray &bytes, Ending ending)
    {
        hostile.answerWith(bytes, ending);
        QTimer ticks;
        ticks.callOnTimeout([this] { clock.advance(2s); });
        if (ending != Ending::Endless || !bytes.contains("\r\n\r\n"))
            ticks.start(10ms);
        for (const auto work : allWork)
            await((this->*work)({}));
    }

    QStringList missedByDailyRun()
    {
        RunResults results(services().database);
        return results.symbolsWith(RunResults::Problem::NotDownloaded)
               + results.symbolsWith(RunResults::Problem::NotFound);
    }

    HostileService hostile;
    WriterCatalog writers;
    QList<SymbolList> lists;
    const QString folder = installation.makeFolder("quotes");
    const QByteArray stored = crlfLines({"20260610,1,3,1,2,100"});
};

TEST_F(HostileAnswers, ChangeNoFileAndAreReported)
{
    const QByteArray prices = pricesOf("2");
    const QString localFile = installation.makeFolder("private") + "prices";
    files::create(localFile, prices);
    const std::tuple<const char *, QByteArray, Ending> cases[] = {
        {"nothing", {}, Ending::Close},
        {"cut off in the head", ok, Ending::Close},
        {"cut off before its length", ok + "Content-Length: 9999\r\n\r\n" + prices, Ending::Close},
        {"cut off in a chunk", ok + "Transfer-Encoding: chunked\r\n\r\nfff\r\n" + prices, Ending::Close},
        {"cut off in a line", ok + "\r\nDate,Volume\n2026-06-12,0,0,0,0,0,0\n2026-06-11,1,3,1,2,1",
         Ending::Close},
        {"endless", ok + "\r\n" + prices, Ending::Endless},
        {"an endless head", ok + "Cookie: ", Ending::Endless},
        {"an endless error", "HTTP/1.1 500 Error\r\n\r\n", Ending::Endless},
        {"binary", ok + "\r\n" + noise(), Ending::Close},
        {"no HTTP", noise(), Ending::Close},
        {"to a file", redirectTo(QUrl::fromLocalFile(localFile).toEncoded()), Ending::Close},
        {"to data", redirectTo("data:text/plain;base64," + prices.toBase64()), Ending::Close},
        {"to FTP", redirectTo("ftp://localhost/prices"), Ending::Close},
        {"in circles", redirectTo("/again"), Ending::Close},
        {"too large", ok + "\r\n" + pricesOf("1e999") + pricesOf(QByteArray(400, '9')), Ending::Close},
        {"no numbers", ok + "\r\n" + pricesOf("nan") + pricesOf("inf") + pricesOf("-Infinity"),
         Ending::Close},
    };
    for (const auto &[name, bytes, ending] : cases) {
        SCOPED_TRACE(name);
        doAllWorkWith(bytes, ending);
        EXPECT_THAT(missedByDailyRun(), ElementsAre("IBM"));
        EXPECT_THAT(filesIn(folder), ElementsAre("IBM.ASC"));
        EXPECT_EQ(files::read(folder + "IBM.ASC"), stored);
        files::replace(folder + "IBM.ASC", stored);
    }

    // The same prices, soundly sent, do arrive.
    doAllWorkWith(ok + "\r\n" + prices, Ending::Close);
    EXPECT_EQ(files::read(folder + "IBM.ASC"),
              stored + crlfLines({"20260612,1,3,1,2,100", "20260615,1,3,1,2,100"}));
}

TEST_F(HostileAnswers, WithoutALengthAHistoryMayHaveLostItsOldestDaysWhichAreThenMissing)
{
    const QByteArray prices = pricesOf("2");
    const std::pair<QByteArray, QStringList> cases[] = {
        {ok + "\r\n" + prices, {"IBM 2026-06-01 2026-06-11"}},
        {ok + "Content-Length: " + QByteArray::number(prices.size()) + "\r\n\r\n" + prices, {}},
        {ok + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(prices.size(), 16) + "\r\n" + prices
             + "\r\n0\r\n\r\n",
         {}},
    };
    for (const auto &[bytes, missing] : cases) {
        hostile.answerWith(bytes, Ending::Close);
        await(downloadHistory({}));
        EXPECT_EQ(
            column("SELECT ticker || ' ' || startdatum || ' ' || einddatum FROM history WHERE nietgelukt"),
            missing);
        EXPECT_THAT(column("SELECT startdatum || ' ' || einddatum FROM history WHERE gelukt"),
                    ElementsAre("2026-06-12 2026-06-12"));
    }
}

TEST_F(HostileAnswers, ThatNeverEndGiveWayToStopWhileTheClockStandsStill)
{
    const std::pair<QByteArray, Ending> cases[] = {
        {{}, Ending::Stall},
        {ok + "\r\n" + pricesOf("2"), Ending::Stall},
        {ok + "Cookie: ", Ending::Endless},
        {ok + "\r\n", Ending::Endless},
    };
    for (const auto &[bytes, ending] : cases) {
        hostile.answerWith(bytes, ending);
        for (const auto work : allWork) {
            std::stop_source stop;
            const int earlier = hostile.requestCount();
            Task<> task = (this->*work)(stop.get_token());
            waitUntil([&] { return hostile.requestCount() > earlier; });
            settle();
            stop.request_stop();
            await(std::move(task));
        }
    }
    EXPECT_EQ(files::read(folder + "IBM.ASC"), stored);
}

TEST_F(HostileAnswers, ThatComeAByteAtATimeRunOutOfTime)
{
    await(services().symbolTables.loadConversionTable({}));
    hostile.answerWith(ok + "\r\n" + pricesOf("2"), Ending::Stall);
    for (const auto work : allWork) {
        const Task<> task = (this->*work)({});
        waitUntil([&] {
            hostile.drip();
            clock.advance(5s);
            return task.isReady();
        });
    }
    EXPECT_THAT(missedByDailyRun(), ElementsAre("IBM"));
    EXPECT_EQ(files::read(folder + "IBM.ASC"), stored);
}

} // namespace tarvello::test
