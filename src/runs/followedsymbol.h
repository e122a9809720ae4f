#pragma once

#include "core/quote.h"
#include "metastock/library/interface.h"

#include <QTime>

namespace tarvello {

enum class Trend { None, Up, Down };

/// What the intraday poller knows of one symbol.
class FollowedSymbol
{
public:
    enum class News {
        None,      ///< an older quote, or no trade since the last
        SamePrice, ///< of a symbol without volume: shown, but no tick
        Trade,
    };

    explicit FollowedSymbol(NamedSymbol symbol) : m_symbol(std::move(symbol)) {}

    News take(const Quote &quote);

    /// The last trade as a tick. The ticks of a day get rising times, up to 23:59:59.
    metastock::Bar nextTick();

    /// That tick was not written: the day's next one takes its volume along.
    void noteTickLost() { m_lostVolume = m_tickVolume; }

    const NamedSymbol &symbol() const { return m_symbol; }

    /// Its date is invalid until a quote has been taken.
    const Quote &lastQuote() const { return m_last; }
    double tradedVolume() const { return m_tradedVolume; }
    Trend trend() const { return m_trend; }

    /// Invalid until the day's first tick.
    QTime tickTime() const { return m_tickTime; }

private:
    NamedSymbol m_symbol;
    Quote m_last;
    double m_dayVolume = 0;
    double m_tradedVolume = 0;
    double m_tickVolume = 0;
    double m_lostVolume = 0;
    Trend m_trend = Trend::None;
    QTime m_tickTime;
};

/// Reads "9:35am", "1:05pm" and "17h35". What is no time of day counts as midnight.
QTime tradeTime(const QString &text);

} // namespace tarvello
