#include "quotes/historyfetcher.h"
#include "support/servicestest.h"

namespace tarvello::test {

using namespace std::chrono_literals;
using standin::Fault;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using enum RangeResult;

class HistoryFetcherTest : public ServicesTest
{
protected:
    FetchedHistory fetch(const QString &symbol, const QList<DateRange> &ranges)
    {
        return await(fetcher.fetch(symbol, ranges, {}));
    }

    const DateRange week{{2010, 1, 4}, {2010, 1, 8}};
    const QByteArray header = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    HistoryFetcher fetcher{services()};
};

TEST_F(HistoryFetcherTest, AsksTheRightServerForWeekdaysOnly)
{
    files::create(services().folder.file("conversion.dat"), "A&B,C&D\r\nABN.AS,OTHER\r\n");
    await(services().symbolTables.loadConversionTable({}));
    const DateRange weekend{{2010, 1, 9}, {2010, 1, 10}};

    EXPECT_THAT(fetch("A&B", {{{2010, 1, 3}, {2010, 1, 9}}, weekend}).outcomes,
                ElementsAre(RangeOutcome{week, Succeeded}));
    EXPECT_THAT(fetch("ABN.AS", {week}).days, SizeIs(5));

    const QString dates = "&a=0&b=4&c=2010&d=0&e=8&f=2010&y=0&g=d&ignore=.csv";
    EXPECT_THAT(service.requests("&g=d"), ElementsAre("history /table.csv?s=c%26d" + dates,
                                                      "quote_server /k2010a/ownhist.asp?s=abn.as" + dates));
}

TEST_F(HistoryFetcherTest, JudgesAnAnswerAndTriesAgainWhereThatMayHelp)
{
    const QDate monday = week.first;
    const DateRange today{clock.today(), clock.today()};
    const struct
    {
        standin::Reply reply;
        DateRange range;
        int requests;
        QList<RangeOutcome> outcomes;
    } cases[] = {
        {{"4-Jan-10,1,1,1,1\n"}, week, 1, {{{monday, monday}, Succeeded}}},
        {{header + "2010-01-04,1,1,1,1,1,1\n"},
         {monday, monday.addDays(10)},
         1,
         {{{monday, monday}, Succeeded}}},
        {{header + "2010-01-04,2,2,2,2,2,2\n"},
         {monday, monday.addDays(11)},
         1,
         {{{monday.addDays(1), monday.addDays(11)}, Failed}, {{monday, monday}, Succeeded}}},
        {{header + "2010-01-04,0,0,0,0,0,0\n"}, week, 1, {{week, Failed}}},
        {{header + "2026-06-15,0,0,0,0,0,0\n"}, today, 1, {}},
        {{header}, today, 1, {{today, Failed}}},
        {{header + "2010-01-05,1,1,1,1,1,1\n2010-01-04,2,2,2,2,2,2"}, week, 2, {{week, Failed}}},
        {{"No Prices"}, week, 2, {{week, Failed}}},
        {standin::Reply::page("Sorry, the service is busy."), week, 2, {{week, Failed}}},
        {standin::Reply::page("Not found"), week, 1, {{week, Failed}}},
        {{.body = header + "2010-01-04,3,3,3,3,3,3\n", .status = 500}, week, 1, {{week, Failed}}},
    };
    for (const auto &[reply, range, requests, outcomes] : cases) {
        SCOPED_TRACE(reply.body.constData());
        service.route("/table.csv", [&](const standin::Request &) { return reply; });
        const qsizetype before = service.requests().size();
        EXPECT_EQ(fetch("F", {range}).outcomes, outcomes);
        EXPECT_EQ(service.requests().size() - before, requests);
    }
}

TEST_F(HistoryFetcherTest, TheAnswerForAnotherAddressIsStale)
{
    service.serve("/table.csv", header + "2010-01-04,1,1,1,1,1,1\n");
    EXPECT_THAT(fetch("IBM", {week}).days, SizeIs(1));
    EXPECT_THAT(fetch("IBM", {week}).days, SizeIs(1));
    EXPECT_THAT(fetch("HPQ", {week}),
                testing::FieldsAre(IsEmpty(), ElementsAre(RangeOutcome{week, Failed}), QDate()));
    EXPECT_THAT(service.requests("hpq"), SizeIs(2));
}

TEST_F(HistoryFetcherTest, DaysOutsideTheRangeAreLeftOutAndLogged)
{
    enableLog();
    service.serve("/table.csv", header + "2010-01-04,1,1,1,1,1,1\n1990-01-02,2,2,2,2,2,2\n");
    const DateRange monday{week.first, week.first};
    EXPECT_THAT(fetch("IBM", {week}),
                testing::FieldsAre(SizeIs(1), ElementsAre(RangeOutcome{monday, Succeeded}), monday.last));
    EXPECT_THAT(logText(), Has("not asked for ibm: 1990-01-02,2,2,2,2,2,2\r"));
}

TEST_F(HistoryFetcherTest, RequestsArePacedAndEachTimeOutAllowsMoreTime)
{
    services().settings.useDelay = true;
    services().settings.requestTimeout = 225s;
    fetch("IBM", {week});
    service.fail("slow", Fault::Stall);

    Task<FetchedHistory> slow = fetcher.fetch("SLOW", {week}, {});
    for (const auto &[wait, requests] : {std::pair<Clock::Duration, int>{125ms, 0}, {225s, 1}, {235s, 2}}) {
        waitUntil([&] { return service.requests("slow").size() == requests; });
        EXPECT_EQ(clock.nextCall(), wait);
        clock.advance(wait);
    }

    EXPECT_THAT(await(std::move(slow)).outcomes, ElementsAre(RangeOutcome{week, TimedOut}));
    EXPECT_EQ(services().settings.requestTimeout, 240s);
}

} // namespace tarvello::test
