#include "eod/currentquotesrun.h"

#include "core/symbolrules.h"
#include "quotes/tickerinspector.h"

#include <QScopeGuard>

#include <deque>

namespace tarvello {

namespace {

using Problem = RunResults::Problem;
using Outcome = QuoteAnswer::Outcome;

constexpr size_t unpacedRequestsInFlight = 4;

/// The service often has no answer for Kuala Lumpur and Karachi, so there it proves nothing about a symbol.
bool isOfUnreliableExchange(const QString &code)
{
    return endsInAny(code, {u".KL", u".KA"});
}

/// A name that only repeats the code is what the parser makes of no name at all.
/// A cut line counts as a request that failed.
Problem problemOf(Verdict verdict)
{
    if (verdict == Verdict::Rejected)
        return Problem::Rejected;
    return verdict == Verdict::Cut ? Problem::NotDownloaded : Problem::NotFound;
}

bool bringsNewName(const Quote &quote, const NamedSymbol &stored)
{
    return !stored.name.contains(quote.name, Qt::CaseInsensitive)
           && (stored.name.isEmpty() || quote.name != quote.symbol);
}

} // namespace

CurrentQuotesRun::CurrentQuotesRun(Services &services, const WriterCatalog &writers, RunKind kind,
                                   const std::stop_token &stop)
    : m_services(services)
    , m_kind(kind)
    , m_export(services, writers, kind, stop)
    , m_pacer(services.clock, services.settings)
    , m_loader(services.http, services.settings, services.clock, services.log, &m_pacer)
{
    connect(&m_export, &ExportRun::detailChanged, this, &CurrentQuotesRun::detailChanged);
}

Task<QStringList> CurrentQuotesRun::download(QList<SymbolList> lists)
{
    co_await prepare();
    if (const RunGate::Turn turn = co_await m_services.runGate.enter(m_export.stopToken())) {
        if (isManual())
            m_resultsBegun = guarded([this] { m_ledger.begin(RunResults(m_services.database)); });
        m_services.log.clearLog();
        const auto closeLog = qScopeGuard([this] { m_services.log.close(); });

        for (const SymbolList &list : std::as_const(lists)) {
            if (isStopped())
                break;
            emit listStarted(list.id);
            co_await downloadList(list);
        }
        if (!m_unreadLists.isEmpty())
            storeResults();
        for (const SymbolList &list : std::as_const(m_unreadLists))
            m_export.addMessage(unreadListMessage(list.name));
        if (isManual())
            reportUnstoredResults();
        else
            reportUnresolved();
    }
    if (isStopped())
        m_export.addMessage("Download abborted by user");
    co_return m_export.messages();
}

Task<> CurrentQuotesRun::prepare()
{
    if (isManual()) {
        emit phaseChanged("Loading symbol information");
        emit detailChanged("Please wait...");
    }
    co_await m_services.symbolTables.loadConversionTable(m_export.stopToken());
    if (isManual()) {
        emit phaseChanged("Collecting symbols");
        emit detailChanged({});
        co_await m_services.versionCheck.checkVersionOnce(m_export.stopToken());
    }
}

Task<> CurrentQuotesRun::downloadList(SymbolList shown)
{
    emit phaseChanged("Collecting Symbols....");
    std::optional<ListToDownload> stored;
    if (!guarded([&] { stored = m_services.lists.readForDownload(shown.id); })) {
        if (!isStopped())
            m_unreadLists += shown;
        co_return;
    }
    if (!stored)
        co_return;
    const SymbolList &list = stored->list;
    const QList<ListMember> &members = stored->members;
    co_await m_export.beginList(list.target);

    Symbols ownServer;
    Symbols others;
    for (const ListMember &member : std::as_const(members))
        (hasOwnServerSuffix(member.code) ? ownServer : others) += NamedSymbol{member.code, member.name};
    renameChangedSymbols(members);

    Symbols missed = (co_await runPass(Pass::OwnServer, ownServer)).missed;
    missed += (co_await runPass(Pass::Others, others)).missed;
    missed = (co_await runPass(Pass::FirstRetry, missed)).missed;
    Symbols newCodes = (co_await runPass(Pass::SecondRetry, missed)).newCodes;

    // A list that held both codes has asked for the new one already.
    newCodes.removeIf([&members](const NamedSymbol &symbol) {
        return std::ranges::any_of(std::as_const(members), [&symbol](const ListMember &member) {
            return member.code.compare(symbol.code, Qt::CaseInsensitive) == 0;
        });
    });
    co_await runPass(Pass::NewCodes, newCodes);

    const QStringList lost = co_await m_export.endList(isStopped() ? ListEnd::Stopped : ListEnd::Completed);
    for (const QString &code : lost)
        m_ledger.noteLost(code);
    storeResults();
}

Task<CurrentQuotesRun::Leftovers> CurrentQuotesRun::runPass(Pass pass, Symbols symbols)
{
    Leftovers leftovers;
    if (pass != Pass::NewCodes && !isStopped()) {
        emit phaseChanged("Collecting Symbols....");
        m_services.log.writeLog("Collecting symbols");
        m_services.log.writeLog("Finished collecting symbols");
    }
    if (symbols.isEmpty() || isStopped())
        co_return leftovers;
    emit phaseChanged("Setting up connection....");
    emit progressChanged(0, int(symbols.size()));

    std::deque<Task<Batch>> inFlight;
    qsizetype dispatched = 0;
    const auto dispatch = [&] {
        const size_t limit = m_pacer.isPacing() ? 1 : unpacedRequestsInFlight;
        while (inFlight.size() < limit && dispatched < symbols.size() && !isStopped()) {
            const Symbols batch = symbols.mid(dispatched, QuoteLoader::batchSize);
            dispatched += batch.size();
            emit phaseChanged(QString("Downloading %1 quotes....").arg(dispatched));
            inFlight.push_back(fetch(pass, batch, dispatched));
        }
    };

    // The next requests are under way while a batch is written. Batches are written in the list's order,
    // and every request is awaited, also after a stop or a failure, because it refers to this run.
    for (dispatch(); !inFlight.empty();) {
        Task<Batch> next = std::move(inFlight.front());
        inFlight.pop_front();
        try {
            const Batch batch = co_await next;
            dispatch();
            if (!isStopped())
                co_await handleBatch(pass, batch, &leftovers);
            emit progressChanged(int(batch.dispatchedCount), int(symbols.size()));
        } catch (...) {
            m_export.addMessage(Error::current().description());
            m_export.abort();
        }
    }
    emit phaseChanged({});
    emit detailChanged({});
    co_return leftovers;
}

Task<CurrentQuotesRun::Batch> CurrentQuotesRun::fetch(Pass pass, Symbols symbols, qsizetype dispatchedCount)
{
    Batch batch{.symbols = symbols, .source = sourceOf(pass), .dispatchedCount = dispatchedCount};
    for (const NamedSymbol &symbol : std::as_const(symbols))
        batch.requestedCodes += m_services.symbolTables.convertSymbolBack(symbol.code);
    batch.answer = co_await m_loader.load(batch.requestedCodes, batch.source, m_export.stopToken());
    co_return batch;
}

QuoteSource CurrentQuotesRun::sourceOf(Pass pass) const
{
    switch (pass) {
    case Pass::OwnServer:
        return QuoteSource::ownServer();
    case Pass::FirstRetry:
        return QuoteSource::firstRetry();
    case Pass::SecondRetry:
        return QuoteSource::secondRetry(m_services.settings.quoteRegion);
    case Pass::Others:
    case Pass::NewCodes:
        break;
    }
    return QuoteSource::regional(m_services.settings.quoteRegion);
}

Task<> CurrentQuotesRun::handleBatch(Pass pass, Batch batch, Leftovers *leftovers)
{
    if (batch.answer.outcome != Outcome::Answered) {
        handleFailedRequest(pass, batch, *leftovers);
        co_return;
    }

    const QList<QuoteLine> &lines = batch.answer.lines;
    const auto isMissed = [](const QuoteLine &line) { return line.verdict != Verdict::Accepted; };
    TickerChanges changes;
    if (isManual() && std::ranges::any_of(lines, isMissed)) {
        m_services.log.writeLog("Some quotes were not found");
        if (pass == Pass::SecondRetry)
            changes = co_await followTickerChanges(batch);
        if (isStopped())
            co_return;
    }
    leftovers->newCodes += changes.newCodes;

    QList<Quote> quotes;
    Symbols renamed;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const NamedSymbol &symbol = batch.symbols.at(index);
        const QuoteLine &line = lines.at(index);
        // It has a new code, which is asked for next: the report lists it as changed, not as not found.
        if (changes.oldCodes.contains(symbol.code.toUpper())) {
            m_ledger.noteRenamed(symbol.code);
            continue;
        }
        if (isMissed(line)) {
            noteMissed(pass, symbol, problemOf(line.verdict), *leftovers);
            continue;
        }
        if (bringsNewName(line.quote, symbol))
            renamed += NamedSymbol{symbol.code, line.quote.name};
        quotes += line.quote;
        if (batch.requestedCodes.at(index) != symbol.code)
            quotes.last().symbol = symbol.code;
    }

    const QStringList lost = co_await m_export.writeQuotes(quotes, batch.dispatchedCount);
    for (const QString &code : lost)
        m_ledger.noteLost(code);
    for (const Quote &quote : std::as_const(quotes))
        m_ledger.noteWritten(quote.symbol);
    storeResults(renamed);
    if (!isManual())
        emit phaseChanged("C");
}

void CurrentQuotesRun::handleFailedRequest(Pass pass, const Batch &batch, Leftovers &leftovers)
{
    const bool isFinal = pass == Pass::SecondRetry;
    if (isFinal || isManual())
        m_services.log.writeLog(isFinal ? "Download failed" : "Some quotes were not found");
    for (const NamedSymbol &symbol : batch.symbols)
        noteMissed(isFinal ? Pass::SecondRetry : pass, symbol, Problem::NotDownloaded, leftovers);
    storeResults();

    if (batch.answer.outcome == Outcome::NoHost && !std::exchange(m_toldOfMissingHost, true)) {
        const QString message = Hosts::missingHostMessage(batch.source.host);
        m_export.addMessage(message);
        if (isManual())
            m_services.prompts.inform(message, Prompts::Icon::Warning);
    }
}

Task<CurrentQuotesRun::TickerChanges> CurrentQuotesRun::followTickerChanges(Batch batch)
{
    TickerInspector inspector(m_services.http, m_services.settings);
    TickerChanges changes;
    for (qsizetype index = 0; index < batch.symbols.size() && !isStopped(); ++index) {
        const NamedSymbol &symbol = batch.symbols.at(index);
        if (batch.answer.lines.at(index).verdict != Verdict::NotFound || isOfUnreliableExchange(symbol.code))
            continue;
        emit phaseChanged("Checking symbol");
        emit detailChanged(symbol.code);
        const QString newCode =
            co_await inspector.findNewTicker(batch.requestedCodes.at(index), m_export.stopToken());
        if (newCode.isEmpty() || newCode.compare(symbol.code, Qt::CaseInsensitive) == 0)
            continue;

        m_services.log.writeLog(symbol.code, " changed to ", newCode);
        guarded([&] {
            m_services.symbols.changeTicker(symbol.code, newCode);
            m_export.renameSymbol(symbol, newCode);
            m_oldCodes.insert(newCode.toUpper(), symbol.code);
            changes.oldCodes.insert(symbol.code.toUpper());
            changes.newCodes += NamedSymbol{newCode, symbol.name};
        });
    }
    co_return changes;
}

void CurrentQuotesRun::renameChangedSymbols(const QList<ListMember> &members)
{
    for (const ListMember &member : members) {
        if (const QString oldCode = m_oldCodes.value(member.code.toUpper()); !oldCode.isEmpty())
            m_export.renameSymbol({oldCode, member.name}, member.code);
    }
}

void CurrentQuotesRun::noteMissed(Pass pass, const NamedSymbol &symbol, Problem problem, Leftovers &leftovers)
{
    if (problem != Problem::Rejected && isOfUnreliableExchange(symbol.code))
        return m_ledger.noteMissed(symbol.code, Problem::NotDownloaded);

    m_ledger.noteMissed(symbol.code, problem);
    if (pass == Pass::SecondRetry || pass == Pass::NewCodes)
        return;
    leftovers.missed += symbol;
    m_ledger.noteRetry(symbol,
                       pass == Pass::FirstRetry ? RunResults::Retry::Second : RunResults::Retry::First);
}

void CurrentQuotesRun::storeResults(const Symbols &renamed)
{
    bookUnreadLists();
    const bool stored = guarded([&] {
        sql::Transaction transaction(m_services.database.connection());
        for (const NamedSymbol &symbol : renamed)
            m_services.symbols.changeName(symbol.code, symbol.name);
        if (isManual()) {
            // Where the run could not start them afresh, the tables still hold the previous run's results,
            // which would mix with its own.
            if (!m_resultsBegun)
                m_ledger.begin(RunResults(m_services.database));
            m_ledger.store(RunResults(m_services.database));
        }
        transaction.commit();
        m_ledger.markStored();
    });
    m_resultsBegun = m_resultsBegun || (stored && isManual());
}

void CurrentQuotesRun::bookUnreadLists()
{
    // The user has heard of it already.
    m_unreadLists.removeIf([this](const SymbolList &list) {
        QList<ListMember> members;
        if (!tryQuietly([&] { members = m_services.lists.members(list.id); }))
            return false;
        for (const ListMember &member : std::as_const(members))
            m_ledger.noteMissed(member.code, Problem::NotDownloaded);
        return true;
    });
}

void CurrentQuotesRun::reportUnresolved()
{
    if (const QStringList codes = m_ledger.unresolved(); !codes.isEmpty()) {
        const QString message = "Not downloaded: " + codes.join(u' ');
        m_services.log.writeLog(message);
        m_export.addMessage(message);
    }
}

void CurrentQuotesRun::reportUnstoredResults()
{
    if (!m_resultsBegun && m_ledger.symbolCount() > 0) {
        m_export.addMessage(unstoredOutcomesMessage(m_ledger.symbolCount(),
                                                    "the report still shows those of the previous run"));
    } else if (m_resultsBegun && m_ledger.unstoredCount() > 0) {
        m_export.addMessage(unstoredOutcomesMessage(m_ledger.unstoredCount(), "the report leaves them out"));
    }
}

bool CurrentQuotesRun::guarded(const std::function<void()> &step)
{
    if (isManual()) {
        const StepResult result = m_services.database.attempt(m_services.prompts, step);
        if (result == StepResult::Aborted)
            m_export.abort();
        return result == StepResult::Done;
    }
    try {
        step();
        return true;
    } catch (const Error &error) {
        m_services.log.writeLog("Error: ", error.description());
        m_export.addMessage(error.description());
        return false;
    }
}

} // namespace tarvello
