#pragma once

#include "core/log.h"
#include "core/quote.h"

namespace tarvello {

struct HistoryRules
{
    QString symbol;
    int currentYear = 0;
    bool adjustSplits = false;
    bool rejectZeroVolume = false;
};

struct DecodedHistory
{
    QList<HistoryDay> days; ///< those that are kept, oldest first

    /// The earliest and the latest day of the answer, also if they are not kept. Invalid when it has none.
    QDate first;
    QDate last;
};

/// Reads an answer of a history endpoint, which has the newest day first. Lines that hold no quote, or one
/// with an impossible date or value, are left out.
DecodedHistory decodeHistory(QByteArrayView answer, const HistoryRules &rules, Log *log = nullptr);

} // namespace tarvello
