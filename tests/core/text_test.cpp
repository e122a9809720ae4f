#include "core/displaynames.h"
#include "core/futures.h"
#include "core/symbolrules.h"
#include "core/text.h"
#include "support/environment.h"

namespace tarvello::test {

template<typename In, typename Out>
using Cases = std::initializer_list<std::pair<In, Out>>;

TEST(Text, ReadsTheLeadingNumber)
{
    for (const auto &[text, number] : Cases<QByteArray, double>{{" 1 2.5x", 12.5},
                                                                {"N/A", 0},
                                                                {"", 0},
                                                                {"-.25", -0.25},
                                                                {"+3e2", 300},
                                                                {"1.4.0", 1.4},
                                                                {"5e", 5},
                                                                {"inf", 0},
                                                                {"nan", 0},
                                                                {"1e-999", 0},
                                                                {"1,5", 1}})
        EXPECT_EQ(leadingNumber(text), number) << text.constData();
    EXPECT_FALSE(isPlausibleValue(leadingNumber("1e999")));
    EXPECT_EQ(leadingInteger("4.5"), 4);
    EXPECT_EQ(leadingInteger("5.5"), 6);
    EXPECT_EQ(leadingInteger("1e999"), std::numeric_limits<int>::max());
}

TEST(Text, WritesNumbersShortAndWithoutAnExponent)
{
    for (const auto &[number, text] : Cases<double, QByteArray>{{12, "12"},
                                                                {0.1 + 0.2, "0.3"},
                                                                {-0.0, "0"},
                                                                {0.00001234, "0.00001234"},
                                                                {2e15, "2000000000000000"},
                                                                {1234567, "1234567"}})
        EXPECT_EQ(numberText(number), text);
    for (const auto &[price, cut] : Cases<QByteArray, QByteArray>{{"12", "12.0000"},
                                                                  {"12.5", "12.5000"},
                                                                  {"12.345678", "12.3456"},
                                                                  {"1,234.5", "1,234.5000"},
                                                                  {"1,2.", "12."},
                                                                  {"", ".0000"}})
        EXPECT_EQ(fourDecimals(price), cut);
}

TEST(Text, CleansNames)
{
    EXPECT_EQ(alphaNumeric(u"Société A&B 2."), "SocitAB2");
    EXPECT_EQ(htmlDecode("a&amp;lt;b&nbsp;&quot;"), "A<B \"");
}

TEST(Text, ADayWithATwoDigitYearNeverLiesAfterTomorrow)
{
    const QDate today(2026, 6, 15);
    for (const auto &[digits, date] : Cases<std::array<int, 3>, QDate>{{{27, 1, 2}, {1927, 1, 2}},
                                                                       {{26, 6, 16}, {2026, 6, 16}},
                                                                       {{26, 6, 17}, {1926, 6, 17}},
                                                                       {{28, 3, 15}, {1928, 3, 15}},
                                                                       {{0, 2, 29}, {2000, 2, 29}},
                                                                       {{26, 2, 30}, {}}})
        EXPECT_EQ(dateWithCentury(digits[0], digits[1], digits[2], today), date) << digits[0];
    EXPECT_EQ(dateWithCentury(0, 1, 1, {2099, 12, 31}), QDate(2100, 1, 1));
}

TEST(SymbolRules, Classify)
{
    for (const auto &[symbol, region] : Cases<QString, Region>{{"^DJI", Region::Index},
                                                               {"omxs30.st", Region::Index},
                                                               {"", Region::US},
                                                               {"ABC.PK", Region::US},
                                                               {"BHP.AX", Region::Australia},
                                                               {"X.SG", Region::Asia},
                                                               {"1234.TWO", Region::Asia},
                                                               {"vod.l", Region::Europe},
                                                               {"SIE.DE", Region::Europe},
                                                               {"RY.TO", Region::Other}})
        EXPECT_EQ(symbolRegion(symbol), region) << symbol.toStdString();
    for (const auto &[symbol, own] : Cases<QString, bool>{
             {"EURUSD=X", true}, {"eurusd=x", false}, {"ABN.as", true}, {"cz08.cbt", true}, {"IBM", false}})
        EXPECT_EQ(isOwnServerSymbol(symbol), own) << symbol.toStdString();
    for (const auto &[symbol, code] : Cases<QString, QString>{{"", "TV"},
                                                              {" EURUSD=X ", "TVX"},
                                                              {"eurusd=x", "TVUS"},
                                                              {"omxs30.st", "TVIDX"},
                                                              {"x.y.z", "TVY.Z"}})
        EXPECT_EQ(visionDatabaseCode(symbol), code);
}

TEST(SymbolRules, FixedTables)
{
    EXPECT_EQ(indexName(u"^GSPTTIN"), "Canada Industrials");
    EXPECT_EQ(indexName(u"^gspc"), "");
    EXPECT_EQ(exchangeName(" nyse"), " nyse New York");
    EXPECT_EQ(exchangeName("AEX"), "AEX");
    EXPECT_EQ(futuresCode(u"corn"), "CZ08.CBT");
}

} // namespace tarvello::test
