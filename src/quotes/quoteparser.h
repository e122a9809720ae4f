#pragma once

#include "core/quote.h"

namespace tarvello {

enum class Verdict {
    Accepted,
    Rejected, ///< the symbol exists, but did not trade
    Cut,      ///< the line lost part of its fields on the way, so the symbol is asked for again
    NotFound,
};

struct QuoteLine
{
    Quote quote; ///< only its symbol counts unless it is accepted
    Verdict verdict = Verdict::NotFound;
};

struct QuoteRules
{
    QDate today;            ///< of the program's clock; a quote of a later day than tomorrow is not found
    bool ownServer = false; ///< the maker's server writes dates as YYYYMMDD, and is trusted on volumes
    bool rejectZeroVolume = false;
    QString firstSymbol; ///< stands in for an empty symbol field

    /// If valid, the date of Australian and New Zealand quotes that are stamped with the previous day
    /// by the server of `quoteRegion`.
    QDate australianDate;
    QString quoteRegion;
};

/// Reads an answer of the current-quote endpoint. A line that lacks some of its fields or its line end, or
/// that ran into the next one, is cut. Blank lines are left out.
QList<QuoteLine> parseQuotes(QByteArrayView answer, const QuoteRules &rules);

/// Reads month/day/year from a line separated by commas, day/month/year from one separated by semicolons.
/// Invalid unless it is a plausible day (isPlausibleDate).
QDate parseQuoteDate(QByteArrayView text, char separator, QDate today);

} // namespace tarvello
