#include "runs/forextick.h"

#include "core/text.h"
#include "runs/tickexport.h"

namespace tarvello {

namespace {

float scaled(double price, PriceFactor factor)
{
    if (factor.value != 0 && factor.kind == PriceFactor::Kind::Multiply)
        return float(price * factor.value);
    if (factor.value != 0 && factor.kind == PriceFactor::Kind::Divide)
        return float(price / factor.value);
    return float(price);
}

} // namespace

bool makesTick(Topic topic, PriceRule rule)
{
    return (topic == Topic::Bid && rule != PriceRule::Ask) || (topic == Topic::Ask && rule != PriceRule::Bid);
}

std::optional<metastock::Bar> forexTick(const ReceivedPair &received, PriceRule rule)
{
    const auto price = [&received](Topic topic) {
        const double value = leadingNumber(received.text(topic));
        return isPlausibleValue(value) ? value : 0;
    };
    const double one = price(rule == PriceRule::Ask ? Topic::Ask : Topic::Bid);
    const double other = price(rule == PriceRule::Bid ? Topic::Bid : Topic::Ask);
    const QString &moment = received.text(Topic::Time);
    const QDate date = dateFromNumber(leadingInteger(moment.left(10).remove(u'/')));
    const QTime time = timeFromHoursAndMinutes(moment.mid(10).right(5));
    if (one == 0 || other == 0 || !date.isValid() || !time.isValid() || !moment.contains(u':'))
        return std::nullopt;

    const PriceFactor factor = received.pair.factor;
    return metastock::Bar{.date = dateNumber(date),
                          .time = timeNumber(time),
                          .high = scaled(price(Topic::High), factor),
                          .low = scaled(price(Topic::Low), factor),
                          .close = scaled((one + other) / 2, factor)};
}

} // namespace tarvello
