#include "standin/madeupmarket.h"

#include "core/displaynames.h"
#include "core/symbolrules.h"
#include "core/text.h"

#include <QLocale>

#include <cmath>

namespace tarvello::standin {

namespace {

/// FNV-1a: unlike qHash, it is the same on every machine.
quint64 seedOf(const QString &code)
{
    quint64 hash = 0xcbf29ce484222325;
    for (const QChar c : code)
        hash = (hash ^ c.unicode()) * 0x100000001b3;
    return hash;
}

/// A repeatable number from 0 up to 1 (SplitMix64).
double noise(quint64 seed, qint64 step)
{
    quint64 x = seed + quint64(step) * 0x9e3779b97f4a7c15;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
    x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
    return double((x ^ (x >> 31)) >> 11) / double(quint64(1) << 53);
}

QString marketOf(const QString &code)
{
    static const QHash<QString, QString> bySuffix = {
        {"AS", "Amsterdam"}, {"AX", "ASX"},    {"BR", "Brussels"}, {"L", "London"},
        {"MI", "Milan"},     {"NZ", "NZSE"},   {"OL", "Oslo"},     {"SI", "SES"},
        {"ST", "Stockholm"}, {"LS", "Lisbon"}, {"PA", "Paris"},
    };
    return code.contains(u'.') ? bySuffix.value(code.section(u'.', -1), code.section(u'.', -1))
                               : QString("NYSE");
}

} // namespace

QByteArray valuesOf(const Quote &quote)
{
    return QByteArrayList{numberText(quote.open), numberText(quote.high), numberText(quote.low),
                          numberText(quote.close), numberText(quote.volume)}
        .join(',');
}

Listing MadeUpMarket::listingOf(const QString &code)
{
    const QString upper = code.toUpper();
    if (isIndex(upper)) {
        const QString name = indexName(upper);
        return {upper, name.isEmpty() ? upper.mid(1) + " Index" : name, "Indices", "Index"};
    }
    if (isForex(upper))
        return {upper, upper.left(3) + " to " + upper.mid(3, 3), "Currency", "Currency"};

    static const QStringList trades = {"Holding", "Industries", "Mining", "Shipping", "Foods", "Systems"};
    const QString stem = upper.left(1) + upper.section(u'.', 0, 0).mid(1).toLower();
    return {upper, stem + u' ' + trades.at(qsizetype(seedOf(upper) % trades.size())), marketOf(upper),
            isFuture(upper) ? QString("Future") : QString("Stock")};
}

Quote MadeUpMarket::quoteOf(const QString &code, QDate day)
{
    const Listing listing = listingOf(code);
    const quint64 seed = seedOf(listing.code);
    const bool isPair = isForex(code);
    const double level =
        isPair ? 1 + noise(seed, -1) / 2 : (isIndex(code) ? 100 : 1) * (20 + 180 * noise(seed, -1));
    const double ticks = isPair ? 10000 : 100;
    const auto rounded = [ticks](double price) { return std::round(price * ticks) / ticks; };
    const auto closeOf = [&](qint64 n) {
        const double phase = double(n) + 1000 * noise(seed, -2);
        return level
               * (1 + 0.3 * std::sin(phase / 410) + 0.08 * std::sin(phase / 23) + 0.01 * noise(seed, 4 * n));
    };

    const qint64 n = day.toJulianDay();
    const double open = closeOf(n - 1);
    const double close = closeOf(n);
    return {.symbol = listing.code,
            .name = listing.name,
            .date = day,
            .time = "4:00pm",
            .open = rounded(open),
            .high = rounded(std::max(open, close) * (1 + 0.01 * noise(seed, 4 * n + 1))),
            .low = rounded(std::min(open, close) * (1 - 0.01 * noise(seed, 4 * n + 2))),
            .close = rounded(close),
            .volume = isPair ? 0 : 100 * std::floor(100 + 20000 * noise(seed, 4 * n + 3))};
}

QDate MadeUpMarket::firstDayOf(const QString &code)
{
    return QDate(1996, 1, 1).addDays(7 * qint64(seedOf(code.toUpper()) % 100));
}

Quote MadeUpMarket::asTraded(Quote quote)
{
    if (quote.symbol.startsWith(u"SPLT") && quote.date < QDate(2020, 1, 2)) {
        for (double *price : {&quote.open, &quote.high, &quote.low, &quote.close})
            *price *= 2;
        quote.volume /= 2;
    }
    return quote;
}

QDate MadeUpMarket::lastTradingDay() const
{
    const QDate today = m_clock.today();
    return today.addDays(-std::max(0, today.dayOfWeek() - Qt::Friday));
}

Quote MadeUpMarket::currentQuoteOf(const QString &code) const
{
    if (!code.contains(u"LIVE", Qt::CaseInsensitive))
        return quoteOf(code, lastTradingDay());

    const QDateTime now = m_clock.now();
    Quote quote = quoteOf(code, now.date());
    const quint64 seed = seedOf(quote.symbol);
    const int second = now.time().msecsSinceStartOfDay() / 1000;
    const double share = 0.25 + 0.25 * std::sin(second / 300.0) + 0.5 * noise(seed, second);
    quote.time = QLocale::c().toString(now.time(), u"h:mmap");
    quote.close = std::round(std::lerp(quote.low, quote.high, share) * 10000) / 10000;
    quote.volume = tradesWithoutVolume(code) ? 0 : std::floor(100 * (1 + second + noise(seed, -second)));
    return quote;
}

} // namespace tarvello::standin
