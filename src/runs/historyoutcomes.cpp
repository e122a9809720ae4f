#include "runs/historyoutcomes.h"

namespace tarvello {

namespace {

/// Ranges that are fewer days apart count as one: weekends and holidays lie between them.
constexpr int mergeDistance = 10;

constexpr char isMissing[] = "(nietgelukt OR timeout)";

QByteArray columnOf(RangeResult result)
{
    if (result == RangeResult::Succeeded)
        return "gelukt";
    return result == RangeResult::Failed ? "nietgelukt" : "timeout";
}

QString stored(QDate day)
{
    return day.toString(Qt::ISODate);
}

DateRange rangeAt(const sql::Row &row, int column)
{
    return {QDate::fromString(row.text(column), Qt::ISODate),
            QDate::fromString(row.text(column + 1), Qt::ISODate)};
}

DateRange spanning(DateRange one, DateRange other)
{
    return {std::min(one.first, other.first), std::max(one.last, other.last)};
}

} // namespace

void HistoryOutcomes::clear()
{
    m_database.connection().execute("DELETE FROM history");
}

void HistoryOutcomes::record(const HistoryOutcome &outcome)
{
    const auto &[symbol, target, range, result] = outcome;
    if (range.first == range.last && range.first.dayOfWeek() > Qt::Friday)
        return;

    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    const bool merged = (result == RangeResult::Failed && mergeFailure(outcome))
                        || (result == RangeResult::Succeeded && mergeSuccess(outcome));
    if (!merged) {
        db.execute("INSERT INTO history (ticker, naam, startdatum, einddatum, gelukt, nietgelukt, timeout,"
                   " formatID, folder, extension, oi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {symbol.code, symbol.name.trimmed(), stored(range.first), stored(range.last),
                    result == RangeResult::Succeeded, result == RangeResult::Failed,
                    result == RangeResult::TimedOut, qToUnderlying(target.format), target.folder,
                    target.extension, target.openInterest});
    }
    transaction.commit();
}

bool HistoryOutcomes::mergeFailure(const HistoryOutcome &outcome)
{
    const DateRange range = outcome.range;
    for (const StoredRange &failed :
         endingAfter(range.first.addDays(-mergeDistance), RangeResult::Failed, outcome)) {
        if (failed.range.first < range.last.addDays(mergeDistance)) {
            setRange(failed.rowId, spanning(failed.range, range));
            return true;
        }
    }
    return false;
}

bool HistoryOutcomes::mergeSuccess(const HistoryOutcome &outcome)
{
    const DateRange range = outcome.range;
    for (const StoredRange &failed : endingAfter(range.first.addDays(-1), RangeResult::Failed, outcome)) {
        if (spanning(failed.range, range) == range)
            m_database.connection().execute("DELETE FROM history WHERE rowid = ?", {failed.rowId});
    }

    // Days before a stored range join it too: the oldest days of a range, which an answer lost, come later.
    for (const StoredRange &success :
         endingAfter(range.first.addDays(-mergeDistance), RangeResult::Succeeded, outcome)) {
        if (success.range.first < range.last.addDays(mergeDistance)) {
            setRange(success.rowId, spanning(success.range, range));
            return true;
        }
    }

    // The days between a failure and the first quote after it are missing as well.
    const int lookBack = outcome.symbol.code.contains(u'.') ? 200 : 3000;
    const auto failures = endingAfter(range.first.addDays(-lookBack), RangeResult::Failed, outcome);
    if (!failures.isEmpty() && failures.first().range.last < range.first)
        setRange(failures.first().rowId, {failures.first().range.first, range.first.addDays(-1)});
    return false;
}

QList<HistoryOutcomes::StoredRange> HistoryOutcomes::endingAfter(QDate day, RangeResult result,
                                                                 const HistoryOutcome &outcome)
{
    const ExportTarget &target = outcome.target;
    QList<StoredRange> ranges;
    for (const sql::Row &row : m_database.connection().query(
             "SELECT rowid, startdatum, einddatum FROM history WHERE ticker = ? AND einddatum > ? AND "
                 + columnOf(result)
                 + " AND formatID = ? AND folder IS ? AND extension IS ? AND oi = ? ORDER BY rowid",
             {outcome.symbol.code, stored(day), qToUnderlying(target.format), target.folder, target.extension,
              target.openInterest}))
        ranges += StoredRange{row.integer(0), rangeAt(row, 1)};
    return ranges;
}

void HistoryOutcomes::setRange(int rowId, DateRange range)
{
    m_database.connection().execute("UPDATE history SET startdatum = ?, einddatum = ? WHERE rowid = ?",
                                    {stored(range.first), stored(range.last), rowId});
}

QList<HistoryOutcome> HistoryOutcomes::withResult(RangeResult result)
{
    return select(columnOf(result));
}

bool HistoryOutcomes::hasFailedDownloads()
{
    return !m_database.connection()
                .texts(QByteArray("SELECT 1 FROM history WHERE ") + isMissing + " LIMIT 1")
                .isEmpty();
}

QList<HistoryOutcome> HistoryOutcomes::takeMissing()
{
    const QList<HistoryOutcome> missing = select(isMissing);
    m_database.connection().execute(QByteArray("DELETE FROM history WHERE ") + isMissing);
    return missing;
}

QList<HistoryOutcome> HistoryOutcomes::select(const QByteArray &condition)
{
    QList<HistoryOutcome> outcomes;
    for (const sql::Row &row : m_database.connection().query(
             "SELECT ticker, naam, formatID, folder, extension, oi, startdatum, einddatum, gelukt, timeout"
             " FROM history WHERE "
             + condition + " ORDER BY rowid")) {
        const RangeResult problem = row.integer(9) ? RangeResult::TimedOut : RangeResult::Failed;
        outcomes += HistoryOutcome{
            .symbol = {row.text(0), row.text(1)},
            .target = {ExportFormat(row.integer(2)), row.text(3), row.text(4), row.integer(5) != 0},
            .range = rangeAt(row, 6),
            .result = row.integer(8) ? RangeResult::Succeeded : problem};
    }
    return outcomes;
}

} // namespace tarvello
