#pragma once

#include "core/log.h"
#include "core/quote.h"

namespace tarvello {

/// Both ends count.
struct DateRange
{
    QDate first;
    QDate last;

    bool operator==(const DateRange &) const = default;
};

struct HistoryRules
{
    QString symbol;
    QDate today;      ///< of the program's clock
    DateRange period; ///< that was asked for; the answer's other days are left out
    bool adjustSplits = false;
    bool rejectZeroVolume = false;
};

struct DecodedHistory
{
    QList<HistoryDay> days; ///< those that are kept, oldest first, each once

    /// The earliest and the latest day of the answer in the period, also if they are not kept. Invalid when
    /// it has none.
    QDate first;
    QDate last;
};

/// The service ends every line, the last one too. Returns the last line of an answer that lacks its line
/// end, and so was cut on the way; an empty view when the answer is whole.
QByteArrayView cutShortLine(QByteArrayView answer);

/// Reads an answer of a history endpoint, which has the newest day first. Lines that hold no quote, or one
/// with an impossible date or value, are left out, and so are days outside the period and a last line
/// without its line end, which was cut. Of the lines of one day the first counts, as in an answer of current
/// quotes. A year of two digits is read as one of the last hundred years.
DecodedHistory decodeHistory(QByteArrayView answer, const HistoryRules &rules, Log *log = nullptr);

} // namespace tarvello
