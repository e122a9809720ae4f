#pragma once

#include "eod/runledger.h"
#include "quotes/quoteloader.h"
#include "writers/exportrun.h"

#include <QObject>

namespace tarvello {

/// One download of the latest quotes of some lists into their export targets. Each list gets four passes: the
/// symbols of the maker's own server, the other symbols, and twice, on other servers, those still missing.
///
/// A manual run fills the result tables and follows up changed tickers. A scheduled run does neither, asks
/// the user nothing, and leaves what it missed in its messages.
class CurrentQuotesRun : public QObject
{
    Q_OBJECT

public:
    CurrentQuotesRun(Services &services, const WriterCatalog &writers, RunKind kind,
                     const std::stop_token &stop);

    /// Waits for any other exporting run first. The lists are read again, as they are stored by then. Returns
    /// the messages for the user. Call it once.
    Task<QStringList> download(QList<SymbolList> lists);

signals:
    void phaseChanged(const QString &text);
    void detailChanged(const QString &text);
    void progressChanged(int done, int total);
    void listStarted(int listId);

private:
    enum class Pass { OwnServer, Others, FirstRetry, SecondRetry, NewCodes };
    using Symbols = QList<NamedSymbol>;

    /// What a pass leaves for the later ones.
    struct Leftovers
    {
        Symbols missed;
        Symbols newCodes;
    };

    struct Batch
    {
        Symbols symbols;
        QStringList requestedCodes; ///< differ from the symbols' own where the conversion table says so
        QuoteSource source;
        qsizetype dispatchedCount = 0;
        QuoteAnswer answer;
    };

    Task<> prepare();
    Task<> downloadList(SymbolList shown);
    Task<Leftovers> runPass(Pass pass, Symbols symbols);
    Task<Batch> fetch(Pass pass, Symbols symbols, qsizetype dispatchedCount);
    Task<> handleBatch(Pass pass, Batch batch, Leftovers *leftovers);
    void handleFailedRequest(Pass pass, const Batch &batch, Leftovers &leftovers);
    /// The codes that a batch found changed, in upper case, and the new codes to ask for.
    struct TickerChanges
    {
        QSet<QString> oldCodes;
        Symbols newCodes;
    };
    Task<TickerChanges> followTickerChanges(Batch batch);

    /// A change that an earlier list met has reached this list's members, but not yet its files.
    void renameChangedSymbols(const QList<ListMember> &members);

    void noteMissed(Pass pass, const NamedSymbol &symbol, RunResults::Problem problem, Leftovers &leftovers);
    void storeResults(const Symbols &renamed = {});
    /// The symbols of lists that could not be read are not downloaded, once it is known which they are.
    void bookUnreadLists();
    void reportUnresolved();
    /// What the report leaves out, or shows of the previous run, since it could not be stored.
    void reportUnstoredResults();

    QuoteSource sourceOf(Pass pass) const;
    bool isManual() const { return m_kind == RunKind::Manual; }
    bool isStopped() const { return m_export.stopToken().stop_requested(); }

    /// A database step, under the Abort, Retry, Ignore box if somebody is there to answer it. True when it
    /// was done.
    bool guarded(const std::function<void()> &step);

    Services &m_services;
    RunKind m_kind;
    ExportRun m_export;
    RequestPacer m_pacer;
    QuoteLoader m_loader;
    RunLedger m_ledger;
    QHash<QString, QString> m_oldCodes; ///< of the tickers that changed, by the new code in upper case
    QList<SymbolList> m_unreadLists;
    bool m_resultsBegun = false; ///< the result tables were started afresh for this run
    bool m_toldOfMissingHost = false;
};

} // namespace tarvello
