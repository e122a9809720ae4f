#pragma once

#include "core/forexpairs.h"
#include "metastock/library/interface.h"

#include <array>

namespace tarvello {

/// What the terminal tells of each pair.
enum class Topic { Bid, Ask, High, Low, Time };

/// What counts as the price of a trade. The numbers are stored.
enum class PriceRule { Bid = 1, Ask = 2, Mean = 3 };

/// A pair with the last text of each topic.
struct ReceivedPair
{
    ForexPair pair;
    std::array<QString, 5> texts = {};

    QString &text(Topic topic) { return texts[qToUnderlying(topic)]; }
    const QString &text(Topic topic) const { return texts[qToUnderlying(topic)]; }
};

/// Whether a new value of the topic is a trade.
bool makesTick(Topic topic, PriceRule rule);

/// No value without a price, or without a real moment of the form "YYYY/MM/DD hh:mm".
std::optional<metastock::Bar> forexTick(const ReceivedPair &received, PriceRule rule);

} // namespace tarvello
