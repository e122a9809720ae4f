#include "core/quote.h"

#include "core/text.h"

namespace tarvello {

HistoryDay HistoryDay::of(const Quote &quote)
{
    return {quote.date,
            numberText(quote.open),
            numberText(quote.high),
            numberText(quote.low),
            numberText(quote.close),
            numberText(quote.volume)};
}

} // namespace tarvello
