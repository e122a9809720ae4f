#include "runs/historyperiod.h"
#include "support/environment.h"

namespace tarvello::test {

using testing::ElementsAre;
using enum HistoryOptions::Mode;

TEST(HistoryPeriod, StartsWhereTheOptionsAndTheSymbolSay)
{
    const QDate today(2026, 6, 15);
    const QDate fixed(1990, 1, 2);
    const QDate stored(2020, 2, 28);
    const QDate found(1962, 1, 2);
    const std::tuple<HistoryOptions::Mode, SymbolFacts, QDate> cases[] = {
        {AllData, {"^omxs30", fixed}, {1986, 9, 30}},
        {AllData, {"EURUSD=X", fixed}, {1995, 12, 1}},
        {AllData, {"GBPEUR=X"}, {1998, 12, 15}},
        {AllData, {"ABC.MI", fixed, stored}, fixed},
        {AllData, {"ABC.PA", fixed}, {}},
        {AllData, {"IBM", {}, {}, found}, found},
        {AllData, {"IBM", {}, {}, today.addDays(2)}, today.addDays(-1)},
        {FromLastStored, {"^OMXS30", fixed, stored}, stored},
        {FromLastStored, {"IBM", fixed}, fixed},
        {FromLastStored, {"IBM", {}, today.addDays(2)}, {}},
    };
    for (const auto &[mode, symbol, first] : cases) {
        const auto expected = first.isValid() ? std::optional(DateRange{first, today}) : std::nullopt;
        EXPECT_EQ(choosePeriod({mode, {fixed, stored}}, symbol, today), expected) << qPrintable(symbol.code);
        EXPECT_EQ(choosePeriod({BetweenDates, {found, stored}}, symbol, today), (DateRange{found, stored}));
    }
}

TEST(HistoryPeriod, OnlyForeignSymbolsOfThePublicServiceComeInPieces)
{
    const QDate start(2000, 1, 1);
    const DateRange piece{start, {2000, 7, 19}};
    const DateRange longer{start, {2000, 7, 20}};
    EXPECT_THAT(requestRanges(piece, {"ABC.MI"}), ElementsAre(piece));
    EXPECT_THAT(requestRanges(longer, {"ABC.MI"}), ElementsAre(piece, DateRange{longer.last, longer.last}));
    for (const SymbolFacts &symbol : {SymbolFacts{"IBM"}, {"ABC.PA"}, {"ABC.MI", start}})
        EXPECT_THAT(requestRanges(longer, symbol), ElementsAre(longer));
    EXPECT_THAT(requestRanges({start.addDays(-30001), start}, {"IBM"}), testing::SizeIs(2));
}

} // namespace tarvello::test
