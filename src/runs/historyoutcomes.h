#pragma once

#include "core/database.h"
#include "quotes/historyfetcher.h"

namespace tarvello {

/// How some days of a symbol fared, with all that it takes to fetch them again without their list.
struct HistoryOutcome
{
    NamedSymbol symbol;
    ExportTarget target;
    DateRange range;
    RangeResult result = RangeResult::Failed;
};

/// Table history, which tells how the last historical run went. Every operation throws Error when it fails.
class HistoryOutcomes
{
public:
    explicit HistoryOutcomes(Database &database) : m_database(database) {}

    void clear();

    /// Adds an outcome, or lets it extend a like one nearby of the same symbol and target.
    void record(const HistoryOutcome &outcome);

    /// In the order in which they were added.
    QList<HistoryOutcome> withResult(RangeResult result);

    bool hasFailedDownloads();

    /// Removes those that failed or timed out, and returns them.
    QList<HistoryOutcome> takeMissing();

private:
    struct StoredRange
    {
        int rowId = 0;
        DateRange range;
    };

    /// Both return whether the outcome needs no row of its own.
    bool mergeFailure(const HistoryOutcome &outcome);
    bool mergeSuccess(const HistoryOutcome &outcome);

    /// The ranges with this result of the outcome's symbol and target that end after `day`.
    QList<StoredRange> endingAfter(QDate day, RangeResult result, const HistoryOutcome &outcome);
    void setRange(int rowId, DateRange range);
    QList<HistoryOutcome> select(const QByteArray &condition);

    Database &m_database;
};

} // namespace tarvello
