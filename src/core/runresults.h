#pragma once

#include "core/database.h"
#include "core/quote.h"

namespace tarvello {

struct TickerChange
{
    QString oldCode;
    QString newCode;
};

/// The tables in which a manual current-quote run leaves what did not simply succeed, for its report.
/// Every operation throws Error when it fails.
class RunResults
{
public:
    enum class Problem { NotDownloaded, NotFound, Rejected };
    enum class Retry { First, Second };
    enum class Keep { Nothing, Euronext };

    explicit RunResults(Database &database) : m_database(database) {}

    /// Empties the tables, except for the symbols of the four Euronext exchanges in those of the retries, the
    /// not-found and the rejected.
    void clearForNewRun();

    /// Empties only the tables of the retries, the not-found and the rejected.
    void clearMissing(Keep keep);

    /// Puts a symbol in one problem list and takes it out of the others.
    void record(const QString &code, Problem problem);

    /// Takes a symbol out of every problem list.
    void forget(const QString &code);

    void queueForRetry(const NamedSymbol &symbol, Retry retry);

    /// In order of code.
    QStringList symbolsWith(Problem problem);
    QList<TickerChange> tickerChanges();

    /// Deletes the not-found symbols from the symbols table.
    void removeNotFoundSymbols();

private:
    Database &m_database;
};

} // namespace tarvello
