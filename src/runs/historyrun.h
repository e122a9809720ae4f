#pragma once

#include "runs/historyoutcomes.h"
#include "runs/historyperiod.h"
#include "writers/exportrun.h"

#include <QObject>

namespace tarvello {

/// One download of daily histories into the export targets, a symbol at a time. What it leaves in table
/// history is true of the files: days count as downloaded only once they have been written.
///
/// Start it once, in one of the two ways. Each waits for any other exporting run first.
class HistoryRun : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        bool missingAfterRetry = false;
        bool downloadCurrent = false; ///< a writer needs a run of current quotes to follow
        QStringList messages;
    };

    HistoryRun(Services &services, const WriterCatalog &writers, const std::stop_token &stop);

    /// Downloads the lists, as they are stored by then, and then once more what failed or timed out.
    Task<Result> download(QList<SymbolList> lists, HistoryOptions options);

    /// Downloads what the last run left missing. If that run is given, its one-file exports are continued.
    Task<Result> downloadMissing(const HistoryRun *lastRun);

signals:
    void phaseChanged(const QString &text);
    void detailChanged(const QString &text);
    void rangeStarted(QDate first, QDate last);
    void progressChanged(int done, int total);
    void listStarted(int listId);
    void retryStarted();

private:
    /// The work on one symbol.
    struct Order
    {
        NamedSymbol symbol;
        HistoryOptions options;
        std::optional<HistoryOutcome> missing; ///< what it is the retry of
    };

    using Outcomes = QList<RangeOutcome>;

    Task<RunGate::Turn> prepare();
    void beginPass();
    Result finish();

    Task<> downloadList(SymbolList shown, HistoryOptions options);
    Task<> retryMissing();
    Task<> downloadInto(ExportTarget target, QList<Order> orders);

    /// No value when the run was stopped before anything was written.
    Task<std::optional<Outcomes>> downloadSymbol(ExportTarget target, Order order);
    Task<std::optional<DateRange>> findPeriod(HistoryOptions options, SymbolFacts facts);
    Task<std::optional<HistoryDay>> fetchTodaysQuote(QString code, QDate notBefore);
    /// What cannot be stored yet, as while another program holds the database, is tried again with the
    /// next outcomes, and reported when the run ends.
    Task<> store(QList<HistoryOutcome> outcomes);

    StepResult collectSymbols(const std::function<void()> &read);
    /// The symbols of lists that could not be read count as failed downloads, once it is known which they
    /// are, so that the retries fetch them.
    void bookUnreadLists();
    void startProgress(qsizetype symbolCount);
    void tellOfMissingHost(Host host);
    bool hasFailedDownloads();
    bool isStopped() const { return m_export.stopToken().stop_requested(); }

    /// A database step, under the Abort, Retry, Ignore box.
    StepResult guarded(const std::function<void()> &step);

    Services &m_services;
    ExportRun m_export;
    HistoryOutcomes m_outcomes;
    QList<HistoryOutcome> m_unstored;
    QList<std::pair<SymbolList, HistoryOptions>> m_unreadLists;
    std::optional<HistoryFetcher> m_fetcher;
    /// The targets into which the symbols' quotes of today went, and on which day: a retry, or the download
    /// of what this run left missing, has them already, and a workbook of Excel would get them again.
    QHash<QString, QList<std::pair<ExportTarget, QDate>>> m_todaysQuotesWritten;
    TimeSlice m_slice;
    Result m_result;
    int m_symbolsStarted = 0;
    int m_symbolCount = 0;
    bool m_toldOfMissingHost = false;
};

} // namespace tarvello
