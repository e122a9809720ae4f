#include "runs/followedsymbol.h"

#include "core/text.h"
#include "runs/tickexport.h"

namespace tarvello {

FollowedSymbol::News FollowedSymbol::take(const Quote &quote)
{
    if (quote.close == 0 || !quote.date.isValid() || quote.date < m_last.date)
        return News::None;

    const bool isNewDay = quote.date != m_last.date;
    const double volumeBefore = isNewDay ? 0 : m_dayVolume;
    const bool hasVolume = quote.volume != 0;
    if (hasVolume && quote.volume <= volumeBefore)
        return News::None;

    const bool samePrice = quote.close == m_last.close;
    if (!samePrice)
        m_trend = quote.close > m_last.close ? Trend::Up : Trend::Down;
    if (isNewDay) {
        m_tickTime = {};
        m_lostVolume = 0;
    }
    // An answer that lacks the volume takes nothing back of what was traded.
    m_dayVolume = hasVolume ? quote.volume : volumeBefore;
    m_tradedVolume = m_dayVolume - volumeBefore;
    m_last = quote;
    return hasVolume || !samePrice ? News::Trade : News::SamePrice;
}

metastock::Bar FollowedSymbol::nextTick()
{
    const QTime lastSecond(23, 59, 59);
    const QTime before = m_tickTime.isValid() ? m_tickTime : QTime(0, 0);
    m_tickTime = std::max(tradeTime(m_last.time), before == lastSecond ? before : before.addSecs(1));
    m_tickVolume = m_tradedVolume + std::exchange(m_lostVolume, 0);
    return {.date = dateNumber(m_last.date),
            .time = timeNumber(m_tickTime),
            .close = float(m_last.close),
            .volume = float(m_tickVolume)};
}

QTime tradeTime(const QString &text)
{
    const QString lower = text.toLower();
    const QTime time = timeFromHoursAndMinutes(lower);
    if (!time.isValid())
        return {0, 0};
    if (lower.contains(u"pm") && time.hour() < 12)
        return {time.hour() + 12, time.minute()};
    if (lower.contains(u"am") && time.hour() == 12)
        return {0, time.minute()};
    return time;
}

} // namespace tarvello
