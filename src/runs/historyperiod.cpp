#include "runs/historyperiod.h"

#include "core/symbolrules.h"

namespace tarvello {

namespace {

using Mode = HistoryOptions::Mode;

/// Stored as the start of a range, it stands for "all data".
QDate allDataMark()
{
    return {1930, 1, 1};
}

QDate firstDayOf(const SymbolFacts &symbol)
{
    const QString code = symbol.code.toUpper();
    if (code == u"^OMXS30")
        return {1986, 9, 30};
    if (symbol.fixedFirstDay.isValid() && !isOwnServerSymbol(symbol.code))
        return symbol.fixedFirstDay;
    if (isForex(code))
        return code.indexOf(u"EUR", 1) > 0 ? QDate(1998, 12, 15) : QDate(1995, 12, 1);
    return symbol.foundFirstDay;
}

} // namespace

std::optional<DateRange> choosePeriod(const HistoryOptions &options, const SymbolFacts &symbol, QDate today)
{
    if (options.mode == Mode::BetweenDates)
        return options.dates;

    // East of here it may be tomorrow already; a later day is a mistake.
    const auto canStart = [today](QDate day) { return day.isValid() && day <= today.addDays(1); };
    if (options.mode == Mode::FromLastStored && canStart(symbol.lastStoredDay))
        return DateRange{symbol.lastStoredDay, today};

    const QDate first = firstDayOf(symbol);
    if (!first.isValid())
        return std::nullopt;
    return DateRange{canStart(first) ? first : today.addDays(-1), today};
}

QList<DateRange> requestRanges(DateRange period, const SymbolFacts &symbol)
{
    const bool comesWhole = symbol.fixedFirstDay.isValid() || isForex(symbol.code)
                            || isOwnServerSymbol(symbol.code) || !symbol.code.contains(u'.');
    const int span = comesWhole ? 30000 : 200;

    QList<DateRange> ranges;
    while (period.first.daysTo(period.last) > span) {
        ranges += DateRange{period.first, period.first.addDays(span)};
        period.first = period.first.addDays(span + 1);
    }
    return ranges << period;
}

DateRange unknownPast(QDate today)
{
    return {allDataMark(), today.addDays(-1)};
}

HistoryOptions retryOptions(DateRange missing)
{
    return {missing.first == allDataMark() ? Mode::AllData : Mode::BetweenDates, missing};
}

bool canBeExamined(ExportFormat format)
{
    return format == ExportFormat::MetastockEod || format == ExportFormat::PrnPerSymbol
           || format == ExportFormat::AdvancedGet || format == ExportFormat::Ascii;
}

} // namespace tarvello
