#pragma once

#include "quotes/historyfetcher.h"

/// Which days of a symbol's history are asked for.
namespace tarvello {

/// What the user has chosen for all symbols.
struct HistoryOptions
{
    enum class Mode { BetweenDates, AllData, FromLastStored };

    Mode mode = Mode::BetweenDates;
    DateRange dates; ///< only for BetweenDates; the other modes end today
};

/// A date that is not known is invalid.
struct SymbolFacts
{
    QString code;
    QDate fixedFirstDay = {}; ///< from the maker's table
    QDate lastStoredDay = {};
    QDate foundFirstDay = {}; ///< from the service's pages
};

/// No value when it takes the symbol's first day, and that is not known.
std::optional<DateRange> choosePeriod(const HistoryOptions &options, const SymbolFacts &symbol, QDate today);

/// The period in pieces that the symbol's server delivers whole.
QList<DateRange> requestRanges(DateRange period, const SymbolFacts &symbol);

/// What is missing of a symbol whose first day could not be found.
DateRange unknownPast(QDate today);

/// The options that fetch a missing range again.
HistoryOptions retryOptions(DateRange missing);

/// Whether the format's files tell their last day, as Mode::FromLastStored needs.
bool canBeExamined(ExportFormat format);

} // namespace tarvello
