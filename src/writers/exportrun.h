#pragma once

#include "writers/writercatalog.h"
#include "writers/writerlabels.h"

#include <QObject>
#include <QSet>

namespace tarvello {

/// The writing half of every run: for each list it opens the writers of the list's target and of Hermes KBF,
/// feeds them and finishes them. No failure gets past it in silence or as an exception: it is logged, told to
/// the user once for each folder, and returned as the symbols that were not written.
class ExportRun : public QObject
{
    Q_OBJECT

public:
    ExportRun(Services &services, const WriterCatalog &catalog, RunKind kind, const std::stop_token &stop);

    /// The run's stop: the one passed in, or Abort in one of the error boxes.
    std::stop_token stopToken() const { return m_stop.get_token(); }
    void abort() { m_stop.request_stop(); }

    /// Appends to the files that an earlier run shared between its lists, where they still exist.
    void continueFilesOf(const ExportRun &earlier) { m_files.continueFilesOf(earlier.m_files); }

    Task<> beginList(ExportTarget target);

    /// Writes a batch to its end, stop or not. `dispatchedCount` is for the status text.
    /// Returns the symbols that did not reach every writer.
    Task<QStringList> writeQuotes(QList<Quote> quotes, qsizetype dispatchedCount);

    /// True when it reached every writer, or was empty. `todaysQuote` becomes its last day, except in the
    /// formats that put all symbols in one file.
    Task<bool> writeHistory(History history, std::optional<HistoryDay> todaysQuote = {});

    void renameSymbol(const NamedSymbol &symbol, const QString &newCode);

    /// In the list's own format; invalid when there is none or it cannot be read.
    QDate lastStoredDate(const NamedSymbol &symbol);

    /// Returns the symbols that had been written, but are lost because the list could not be finished.
    Task<QStringList> endList(ListEnd end);

    /// What the user is to read when the run has ended.
    const QStringList &messages() const { return m_messages; }
    void addMessage(const QString &message);

signals:
    void currentQuotesRequested();
    void detailChanged(const QString &text);
    void recordChanged(const QString &text);

private:
    struct Output
    {
        WriterLabels labels;
        QString place;                       ///< failures of one place are told once
        std::unique_ptr<QuoteWriter> writer; ///< null when it could not be opened
        QStringList written;
    };

    Task<> openOutput(ExportTarget target, WriterLabels labels, WriterCatalog::Maker make);
    Task<QStringList> writeBatch(Output *output, QList<Quote> quotes, qsizetype dispatchedCount);
    Task<bool> writeHistoryTo(Output *output, History history);

    /// Offers Abort, Retry and Ignore when the step fails. True when it succeeded in the end.
    Task<bool> attemptStep(QString place, std::function<Task<>()> step);
    void reportFailure(const Output &output, const QString &what, const Error &error);
    bool isFirstFailureAt(const QString &place);

    Services &m_services;
    const WriterCatalog &m_catalog;
    RunKind m_kind;
    std::stop_source m_stop;
    std::stop_callback<std::function<void()>> m_outerStop;
    RunFiles m_files;
    ExportFormat m_format = ExportFormat::Amibroker;
    std::vector<Output> m_outputs;
    QSet<QString> m_failedPlaces;
    QStringList m_messages;
    TimeSlice m_slice;
};

/// A run's message for a list whose symbols could not be read, so that none of them was downloaded.
QString unreadListMessage(const QString &listName);

/// A run's message for the outcomes of `count` downloads that could not be stored; `consequence` says what
/// goes without them.
QString unstoredOutcomesMessage(qsizetype count, const QString &consequence);

} // namespace tarvello
