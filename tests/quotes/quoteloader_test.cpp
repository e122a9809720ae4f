#include "quotes/quoteloader.h"
#include "support/servicestest.h"

namespace tarvello::test {

using namespace std::chrono_literals;
using standin::Fault;
using testing::ElementsAre;
using Outcome = QuoteAnswer::Outcome;

class QuoteLoaderTest : public ServicesTest
{
protected:
    Task<QuoteAnswer> load(const QStringList &symbols = {"IBM"}, const QuoteSource &source = {})
    {
        return loader.load(symbols, source, {});
    }

    Settings &settings = services().settings;
    RequestPacer pacer{clock, settings};
    QuoteLoader loader{services().http, settings, clock, services().log, &pacer};
};

TEST_F(QuoteLoaderTest, AsksTheServerOfItsSource)
{
    for (const QuoteSource &source :
         {QuoteSource::regional("EU"), QuoteSource::secondRetry("EU"), QuoteSource::secondRetry("AU"),
          QuoteSource::intraday("de"), QuoteSource::ownServer()})
        EXPECT_EQ(await(load({"IBM", "AT&T"}, source)).lines.value(1).verdict, Verdict::Accepted);

    const QString query = "?s=IBM+AT%26T+&f=sd1t1ohgl1vxn&e=.csv";
    EXPECT_THAT(service.requests(),
                ElementsAre("csv_uk /d/quotes.csv" + query, "csv_main /d/quotes.csv" + query,
                            "csv_it /d/quotes.csv" + query, "finance_domain /d/quotes.csv" + query,
                            "quote_server /k2010a/own.asp" + query));
}

TEST_F(QuoteLoaderTest, MatchesLinesToTheRequestBySymbol)
{
    service.serve("/d/quotes.csv", "STRAY,6/15/2026,t,1,1,1,1,1,N,X\nB,6/15/2026,t,2,2,2,2,2,N,X\n");
    const QList<QuoteLine> lines = await(load({"A", "b"})).lines;
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].verdict, Verdict::NotFound);
    EXPECT_EQ(lines[1].quote.close, 2);
}

TEST_F(QuoteLoaderTest, ACutLineFailsItsSymbolAndThoseWhoseLinesItMayHaveSwallowed)
{
    service.serve("/d/quotes.csv", "A,6/15/2026,t,1,1,1,1,12B,6/15/2026,t,2,2,2,2,2,N,X\n"
                                   "C,6/15/2026,t,3,3,3,3,3,N,X\nD,6/15/2026\n");
    const QList<QuoteLine> lines = await(load({"A", "B", "C", "D"})).lines;
    using testing::Field;
    EXPECT_THAT(lines, ElementsAre(Field(&QuoteLine::verdict, Verdict::Cut),
                                   Field(&QuoteLine::verdict, Verdict::Cut),
                                   Field(&QuoteLine::verdict, Verdict::Accepted),
                                   Field(&QuoteLine::verdict, Verdict::Cut)));
}

TEST_F(QuoteLoaderTest, OnlyATransportFailureIsTriedAgain)
{
    service.fail("quotes", Fault::CutShort, 1);
    EXPECT_EQ(await(load()).outcome, Outcome::Answered);
    EXPECT_EQ(service.requests().size(), 2);

    for (const Fault fault : {Fault::ErrorPage, Fault::ErrorStatus}) {
        service.fail("quotes", fault, 1);
        EXPECT_EQ(await(load()).outcome, Outcome::Unanswered);
    }
    service.serve("/d/quotes.csv", "IBM,6/15/2026,t,1,1,1,1,1,N,no line end");
    const QuoteAnswer cut = await(load());
    EXPECT_EQ(cut.outcome, Outcome::Answered);
    EXPECT_EQ(cut.lines.value(0).verdict, Verdict::Cut);
    EXPECT_EQ(service.requests().size(), 5);
}

TEST_F(QuoteLoaderTest, EachTimeoutGivesTheNextAttemptLonger)
{
    settings.requestTimeout = 35s;
    service.fail("quotes", Fault::Stall);
    auto answer = load();
    qsizetype asked = 0;
    for (const auto timeout : {35s, 45s, 55s, 60s}) {
        waitUntil([&] { return service.requests().size() > asked; });
        ++asked;
        EXPECT_EQ(clock.nextCall(), timeout);
        clock.advance(timeout);
    }
    EXPECT_THAT(await(std::move(answer)), testing::FieldsAre(Outcome::Unanswered, testing::IsEmpty(), true));
}

TEST_F(QuoteLoaderTest, PausesAfterAnAnswerWhenPacingIsOn)
{
    settings.useDelay = true;
    await(load());
    clock.advance(25ms);
    auto second = load();
    EXPECT_EQ(clock.nextCall(), 100ms);
    clock.advance(100ms);
    EXPECT_EQ(await(std::move(second)).outcome, Outcome::Answered);
}

} // namespace tarvello::test
