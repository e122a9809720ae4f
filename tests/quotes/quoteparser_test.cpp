#include "core/text.h"
#include "quotes/quoteparser.h"
#include "support/environment.h"

namespace tarvello::test {

namespace {

QByteArray parsed(const QByteArray &line, QuoteRules rules = {})
{
    rules.today = {2026, 6, 15};
    rules.firstSymbol = "FIRST";
    const QList<QuoteLine> lines = parseQuotes(line + "\r\n", rules);
    if (lines.isEmpty())
        return "skipped";
    const auto &[quote, verdict] = lines.first();
    if (verdict == Verdict::Cut)
        return "cut";
    if (verdict != Verdict::Accepted)
        return verdict == Verdict::Rejected ? "rejected" : "not found";
    const HistoryDay day = HistoryDay::of(quote);
    return QByteArrayList{quote.symbol.toUtf8(),   numberText(dateNumber(quote.date)),
                          quote.time.toUtf8(),     day.open.toByteArray(),
                          day.high.toByteArray(),  day.low.toByteArray(),
                          day.close.toByteArray(), day.volume.toByteArray(),
                          quote.name.toUtf8()}
        .join('|');
}

} // namespace

TEST(QuoteParser, ReadsEveryFormOfLine)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {R"("A","6/15/2026","4:00pm",1,3,0.5,2.5,100,"N","Apple, Inc.")",
         "A|20260615|4:00pm|1|3|0.5|2.5|100|Apple,Inc."},
        {R"(A;17:35;2/3/2026;1,5;3;1;2,25;7;N;X,Y)", "A|20260302|17:35|1.5|3|1|2.25|7|X.Y"},
        {R"("A","6/15/2026","4:00pm",1,3,1,2,7,"N","X;Y")", "A|20260615|4:00pm|1|3|1|2|7|X;Y"},
        {R"("A",N/A,"4:00pm","6/15/2026",1,3,1,2,7,"N","X")", "A|20260615|4:00pm|1|3|1|2|7|X"},
        {R"(,"6/16/2026","t",1,3,1,2,7,"N"," ")", "FIRST|20260616|t|1|3|1|2|7|FIRST"},
        {R"("A","6/15/2026","t",N/A,N/A,N/A,2,N/A,"N","Fund")", "A|20260615|t|2|2|2|2|0|Fund"},
        {R"("C.CBT","6/15/2026","t",N/A,3,1,2,7,"N","X")", "C.CBT|20260615|t|0|3|1|2|7|X"},
        {R"("A","6/15/2009","t",0,0,0,2,7,"N","X")", "A|20090615|t|0|0|0|2|7|X"},
        {R"("A","6/15/2026","t",0,0,0,2,7,"N","X")", "rejected"},
        {R"("A","6/15/2026","t",N/A,N/A,N/A,2,0,"N","X")", "not found"},
        {R"("A","6/15/2026","t",1,N/A,1,2,7,"N","X")", "not found"},
        {R"("A","6/15/2026","t",1,3,1,N/A,7,"N","X")", "not found"},
        {R"("A","6/15/2026","t",1,1e999,1,2,7,"N","X")", "not found"},
        {R"("A","N/A","N/A",N/A,N/A,N/A,0.00,N/A,"N/A","A")", "not found"},
        {R"("A","6/17/2026","t",1,3,1,2,7,"N","X")", "not found"},
        {R"("A","1/1/2027","t",1,3,1,2,7,"N","X")", "not found"},
        {R"("A","2/30/2026","t",1,3,1,2,7,"N","X")", "not found"},
        {R"("A","12/31/1999","t",1,3,1,2,7,"N","X")", "not found"},
        {R"("A","6/15/2026","t",1,3,1,2)", "cut"},
        {"", "skipped"},
        // Lines that ran into the next one
        {R"("A","6/15/2026","4:00pm",1,3,1,2,12"B","6/15/2026","4:00pm",5,6,4,5,900,"N","B Corp")", "cut"},
        {R"("A","6/15/2026","4:00pm",1,3,1,"B","6/15/2026","4:00pm",5,6,4,5,900,"N","B Corp")", "cut"},
        {R"("A","6/1"B","6/15/2026","4:00pm",5,6,4,5,900,"N","B Corp")", "cut"},
        {R"("A","6/15/2026","4:00pm",1,3,1,2,7,"N","A Co"B","6/15/2026","4:00pm",5,6,4,5,9,"N","B")", "cut"},
        {R"("A","6/15/2026","4:00pm",1,3,1,2,7,"N","A Co""B","6/15/2026","4:00pm",5,6,4,5,9,"N","B")", "cut"},
        {R"("A","6/15/2026","4:00pm",1,3,1,2,7,"N","A Co)", "cut"},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(parsed(line), expected) << line.constData();
    EXPECT_EQ(parsed("A.AS,20260617,17:30,1,3,1,2,7,AEX,X", {.ownServer = true}), "not found");

    const QByteArray longName(300, 'n');
    EXPECT_EQ(parsed(R"("A","6/15/2026","t",1,3,1,2,7,"N",")" + longName + '"'),
              "A|20260615|t|1|3|1|2|7|" + longName.left(255));
}

TEST(QuoteParser, ALastLineWithoutItsLineEndIsCut)
{
    const QByteArray whole = R"("A","6/15/2026","4:00pm",1,3,1,2,12345,"N","A Corp")";
    const QList<QuoteLine> lines = parseQuotes(whole + "\n" + whole, {.today = {2026, 6, 15}});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].verdict, Verdict::Accepted);
    EXPECT_EQ(lines[1].verdict, Verdict::Cut);
}

TEST(QuoteParser, RejectsZeroVolumeOnlyWhereVolumeIsExpected)
{
    const QByteArray rest = R"(,"6/15/2026","t",1,3,1,2,0,"N","X")";
    EXPECT_NE(parsed("ABC" + rest), "rejected");
    EXPECT_EQ(parsed("ABC" + rest, {.rejectZeroVolume = true}), "rejected");
    for (const QByteArray symbol : {"^AEX", "EURUSD=X", "omxs30.st", "CZ08.CBT"})
        EXPECT_THAT(parsed(symbol + rest, {.rejectZeroVolume = true}), Has("20260615"));
    EXPECT_EQ(parsed("A.AS,20260615,17:30,1,3,1,2,0,AEX,X", {.ownServer = true, .rejectZeroVolume = true}),
              "A.AS|20260615|17:30|1|3|1|2|0|X");
}

TEST(QuoteParser, ReplacesTheDateOfAnAustralianMorning)
{
    const QuoteRules rules{.australianDate = QDate(2026, 6, 16), .quoteRegion = "US"};
    EXPECT_THAT(parsed(R"(A,"6/15/2026","7:10pm",1,3,1,2,7,"ASX",X)", rules), Has("20260616"));
    EXPECT_THAT(parsed(R"(A,"6/15/2026","1:10am",1,3,1,2,7,"ASX",X)", rules), Has("20260615"));
}

} // namespace tarvello::test
