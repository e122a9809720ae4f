#include "runs/followedsymbol.h"
#include "runs/forextick.h"
#include "runs/tickexport.h"
#include "support/environment.h"

namespace tarvello::test {

using News = FollowedSymbol::News;

TEST(Ticks, TradeTimesAreTimesOfDay)
{
    const std::pair<QString, int> cases[] = {
        {"9:35am", 93500}, {"12:05pm", 120500}, {"1:05PM", 130500},
        {"17h35", 173500}, {"13:05pm", 130500}, {"12:30am", 3000},
        {"", 0},           {"N/A", 0},          {"25:00", 0},
        {"9:75am", 0},
    };
    for (const auto &[text, time] : cases)
        EXPECT_EQ(timeNumber(tradeTime(text)), time) << text.toStdString();
}

TEST(Ticks, OnlyNewTradesBecomeTicks)
{
    const struct
    {
        const char *what;
        int day;
        QString time;
        double close;
        double volume;
        News news;
        Trend trend;
        int tickTime = 0;
        float tickVolume = 0;
    } steps[] = {
        {"first, without a time", 15, "", 10, 500, News::Trade, Trend::Up, 1, 500},
        {"lower", 15, "4:00pm", 9, 700, News::Trade, Trend::Down, 160000, 200},
        {"same minute and price", 15, "4:00pm", 9, 800, News::Trade, Trend::Down, 160001, 100},
        {"same volume", 15, "4:01pm", 11, 800, News::None, Trend::Down},
        {"late report", 15, "3:00pm", 9, 801, News::Trade, Trend::Down, 160002, 1},
        {"older day", 14, "4:02pm", 11, 900, News::None, Trend::Down},
        {"no price", 15, "4:02pm", 0, 900, News::None, Trend::Down},
        {"no volume, same price", 15, "4:02pm", 9, 0, News::SamePrice, Trend::Down},
        {"no volume, higher", 15, "4:03pm", 12, 0, News::Trade, Trend::Up, 160300, 0},
        {"volume again", 15, "4:04pm", 12, 811, News::Trade, Trend::Up, 160400, 10},
        {"new day", 16, "9:30am", 11, 40, News::Trade, Trend::Down, 93000, 40},
    };
    FollowedSymbol followed({"IBM", "Ibm"});
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        const QDate date(2026, 6, step.day);
        EXPECT_EQ(
            followed.take({.date = date, .time = step.time, .close = step.close, .volume = step.volume}),
            step.news);
        EXPECT_EQ(followed.trend(), step.trend);
        if (step.news == News::Trade) {
            EXPECT_EQ(followed.nextTick(), (metastock::Bar{.date = 2026'06'00 + step.day,
                                                           .time = step.tickTime,
                                                           .close = float(step.close),
                                                           .volume = step.tickVolume}));
        }
    }
}

TEST(Ticks, TimesRollOverTheMinuteButNotTheDay)
{
    for (const auto &[time, next] : {std::pair{QString("3:59pm"), 160000}, {"11:59pm", 235959}}) {
        FollowedSymbol followed({"IBM", "Ibm"});
        followed.take({.date = QDate(2026, 6, 15), .time = time, .close = 1});
        for (int second = 0; second < 60; ++second)
            followed.nextTick();
        EXPECT_EQ(followed.nextTick().time, next);
    }
}

TEST(Ticks, ForexPricesFollowTheRuleAndTheFactor)
{
    using Kind = PriceFactor::Kind;
    const struct
    {
        PriceRule rule;
        PriceFactor factor;
        float close;
        float high;
    } cases[] = {
        {PriceRule::Bid, {Kind::Divide, 100}, 0.01378F, 0.014F},
        {PriceRule::Ask, {Kind::Multiply, 10}, 13.79F, 14},
        {PriceRule::Mean, {Kind::Divide, 0}, 1.3785F, 1.4F},
        {PriceRule::Bid, {Kind::None, 10}, 1.378F, 1.4F},
    };
    for (const auto &[rule, factor, close, high] : cases) {
        EXPECT_EQ(forexTick({{"EURUSD", factor}, {"1.3780", "1.3790", "1.4", "", "2026/04/20 21:59"}}, rule),
                  (metastock::Bar{.date = 2026'04'20, .time = 215900, .high = high, .close = close}));
    }
}

TEST(Ticks, ForexTicksNeedAPriceAndARealMoment)
{
    for (const QString &time : QStringList{"", "21:59", "2026/04/20", "2026/02/30 21:59", "2026/04/20 24:00"})
        EXPECT_FALSE(forexTick({{}, {"1.3", "1.4", "", "", time}}, PriceRule::Bid)) << time.toStdString();
    for (const QString &ask : QStringList{"", "N/A", "1e999"})
        EXPECT_FALSE(forexTick({{}, {"1.3", ask, "", "", "2026/04/20 21:59"}}, PriceRule::Mean));
}

} // namespace tarvello::test
