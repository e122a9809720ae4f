#include "core/text.h"
#include "quotes/historydecoder.h"
#include "support/environment.h"

namespace tarvello::test {

namespace {

QByteArray decoded(const QByteArray &answer, const HistoryRules &rules)
{
    QByteArrayList lines;
    for (const HistoryDay &day : decodeHistory(answer, rules).days) {
        lines += QByteArrayList{QByteArray::number(dateNumber(day.date)),
                                day.open.toByteArray(),
                                day.high.toByteArray(),
                                day.low.toByteArray(),
                                day.close.toByteArray(),
                                day.volume.toByteArray()}
                     .join(',');
    }
    return lines.join(' ');
}

const QByteArray header = "Date,Open,High,Low,Close,Volume,Adj Close\n";
const QDate today(2026, 6, 15);
const DateRange anyDay{{1800, 1, 1}, today.addDays(7)};

} // namespace

TEST(HistoryDecoder, ReadsAdjustsOrDropsALine)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"8-Jan-10,1,2,3,4,5\r\n7-JAN-10,1,2,3,4,5\r\n", "20100107,1,2,3,4,5 20100108,1,2,3,4,5"},
        {"2010-01-05, 1.50 ,0,N/A,2.10,007,2.10\r\n", "20100105,1.50,2.10,2.10,2.10,7"},
        {"16-Jun-26,4,4,4,4,4\n15-Mar-28,3,3,3,3,3\n2-Jan-27,2,2,2,2,2\n17-Jun-26,1,1,1,1,1\n",
         "19260617,1,1,1,1,1 19270102,2,2,2,2,2 19280315,3,3,3,3,3 20260616,4,4,4,4,4"},
        {"2026-06-17,1,1,1,1,1\n2026-06-16,1,1,1,1,1\n", "20260616,1,1,1,1,1"},
        {"1900-01-01,2,2,2,2,2\n1885-02-16,1,1,1,1,1\n", "18850216,1,1,1,1,1 19000101,2,2,2,2,2"},
        {"2010-01-05,1e2,1|\x01,inf,2,1e3\n", "20100105,100,1,2,2,1000"},
        // Splits
        {"2010-01-05,30,1,0.0001,20,1001,10\n", "20100105,15,.5,0,10,2002"},
        {"2010-01-05,1,2,0.0303,3,100,1\n", "20100105,.3333,.6666,.0101,1,300"},
        // Cut from the exact quotient, which a division of doubles misses by a hair
        {"2010-01-05,11.36,11.36,11.36,11.36,17758,177.58\n", "20100105,177.58,177.58,177.58,177.58,1136"},
        {"2010-01-05,1.482,2.574,1.3,13,100,10\n", "20100105,1.14,1.98,1,10,130"},
        {"2010-01-05,.7,1.4,-.7,.7,100,.1\n", "20100105,.1,.2,-.1,.1,700"},
        {"2010-01-05,30,1,1,20,1000,0\n", "20100105,30,1,1,20,1000"},
        {"2010-01-05,30,1,1,20,1000,1e300\n", "20100105,30,1,1,20,1000"},
        {"2010-01-05,30,1,1,20,1000,10,more\n", "20100105,30,1,1,20,1000"},
        // No day
        {"5-Okt-10,1,1,1,1,1\n30-Feb-10,1,1,1,1,1\n2010-13-01,1,1,1,1,1\n15-Jan-2010,1,1,1,1,1\n", ""},
        {"0999-12-31,1,1,1,1,1\n-099-12-31,1,1,1,1,1\n", ""},
        {"2010-01-05,1,1,1,0,1\n2010-01-05,1,1,1,1\n2010-01-05,1e99,1,1,1,1\n2999-01-05,1,1,1,1,1\n-,,,,\n\n",
         ""},
    };
    for (const auto &[lines, days] : cases)
        EXPECT_EQ(decoded(header + lines, {.today = today, .period = anyDay, .adjustSplits = true}), days);
    EXPECT_EQ(decoded(header + "2010-01-05,30,1,1,20,1000,10\n", {.today = today, .period = anyDay}),
              "20100105,30,1,1,20,1000");
}

TEST(HistoryDecoder, ALastLineWithoutItsLineEndIsCutEvenWithAllItsFields)
{
    // The adjusted close has lost its ".5".
    const QByteArray answer = header + "2010-01-06,21,21,21,21,5,10.5\n2010-01-05,21,21,21,21,5,1";
    EXPECT_EQ(decoded(answer, {.today = today, .period = anyDay, .adjustSplits = true}),
              "20100106,10.5,10.5,10.5,10.5,10");
    EXPECT_EQ(decoded("2010-01-05,21,21,21,21,5,1", {.today = today, .period = anyDay}), "");
}

TEST(HistoryDecoder, ADayWithoutVolumeCountsEvenWhereItIsRejected)
{
    const QByteArray answer = "Date,Open,High,Low,Close\n6-Jan-10,1,1,1,1,9\n5-Jan-10,1,1,1,1\n";
    for (const auto &[symbol, kept] :
         {std::pair{QString("IBM"), 0}, {"^AEX", 2}, {"eurusd=x", 2}, {"omxs30.st", 2}}) {
        const DecodedHistory history = decodeHistory(
            answer, {.symbol = symbol, .today = today, .period = anyDay, .rejectZeroVolume = true});
        EXPECT_THAT(history, testing::FieldsAre(testing::SizeIs(kept), QDate(2010, 1, 5), QDate(2010, 1, 6)));
    }
}

TEST(HistoryDecoder, KeepsTheFirstLineOfEachDayOfThePeriodAskedFor)
{
    const QByteArray answer = header
                              + "2010-01-11,1,1,1,6,1\n2010-01-05,1,1,1,2,1\n2010-01-05,1,1,1,3,1\n"
                                "2010-01-04,1,1,1,1,1\n2010-01-05,1,1,1,4,1\n1990-01-02,1,1,1,5,1\n";
    const HistoryRules rules{.today = today, .period = {{2010, 1, 4}, {2010, 1, 8}}};
    EXPECT_EQ(decoded(answer, rules), "20100104,1,1,1,1,1 20100105,1,1,1,2,1");
    EXPECT_THAT(decodeHistory(answer, rules),
                testing::FieldsAre(testing::SizeIs(2), rules.period.first, QDate(2010, 1, 5)));
}

} // namespace tarvello::test
