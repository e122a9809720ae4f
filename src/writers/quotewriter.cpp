#include "writers/quotewriter.h"

namespace tarvello {

Task<> QuoteWriter::open()
{
    co_return;
}

Task<> QuoteWriter::beginBatch()
{
    co_return;
}

Task<> QuoteWriter::finish(ListEnd)
{
    co_return;
}

void QuoteWriter::renameSymbol(const NamedSymbol &, const QString &) {}

QDate QuoteWriter::lastStoredDate(const NamedSymbol &)
{
    return {};
}

Quote withoutZeroPrices(Quote quote)
{
    for (double *price : {&quote.open, &quote.high, &quote.low}) {
        if (*price == 0)
            *price = quote.close;
    }
    return quote;
}

void logQuote(Log &log, const Quote &quote)
{
    log.writeLog("Name: ", quote.name);
    log.writeLog("Ticker: ", quote.symbol);
    log.writeLog("Date: ", quote.date);
    log.writeLog("Open: ", quote.open);
    log.writeLog("High: ", quote.high);
    log.writeLog("Low: ", quote.low);
    log.writeLog("Close: ", quote.close);
    log.writeLog("volume: ", quote.volume);
}

void logHistory(Log &log, const History &history)
{
    if (!log.isEnabled())
        return;
    for (const HistoryDay &day : history.days) {
        log.writeLog(day.date);
        for (const NumberText &value : {day.open, day.high, day.low, day.close, day.volume})
            log.writeLog(value);
    }
}

} // namespace tarvello
