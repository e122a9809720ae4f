#include "runs/historyrun.h"

#include "quotes/quoteloader.h"
#include "quotes/tickerinspector.h"
#include "writers/stagingwriter.h"

namespace tarvello {

namespace {

constexpr qsizetype outcomesPerTransaction = 500;

NamedSymbol withName(const NamedSymbol &symbol)
{
    return {symbol.code, symbol.name.trimmed().isEmpty() ? symbol.code : symbol.name};
}

/// For days that arrived, but did not reach their files.
void revoke(RangeResult &result)
{
    if (result == RangeResult::Succeeded)
        result = RangeResult::Failed;
}

} // namespace

HistoryRun::HistoryRun(Services &services, const WriterCatalog &writers, const std::stop_token &stop)
    : m_services(services)
    , m_export(services, writers, RunKind::Historical, stop)
    , m_outcomes(services.database)
{
    connect(&m_export, &ExportRun::detailChanged, this, &HistoryRun::phaseChanged);
    connect(&m_export, &ExportRun::recordChanged, this, &HistoryRun::detailChanged);
    connect(&m_export, &ExportRun::currentQuotesRequested, this, [this] { m_result.downloadCurrent = true; });
}

Task<HistoryRun::Result> HistoryRun::download(QList<SymbolList> lists, HistoryOptions options)
{
    const RunGate::Turn turn = co_await prepare();
    if (!turn)
        co_return m_result;

    beginPass();
    guarded([this] { m_outcomes.clear(); });
    for (const SymbolList &list : std::as_const(lists)) {
        if (!isStopped())
            co_await downloadList(list, options);
    }
    if (!m_unreadLists.isEmpty())
        co_await store({});
    if (!isStopped() && hasFailedDownloads())
        co_await retryMissing();
    co_return finish();
}

Task<HistoryRun::Result> HistoryRun::downloadMissing(const HistoryRun *lastRun)
{
    if (lastRun) {
        m_export.continueFilesOf(lastRun->m_export);
        m_todaysQuotesWritten = lastRun->m_todaysQuotesWritten;
    }
    const RunGate::Turn turn = co_await prepare();
    if (!turn)
        co_return m_result;

    co_await retryMissing();
    co_return finish();
}

Task<RunGate::Turn> HistoryRun::prepare()
{
    emit phaseChanged("Retrieving symbol information");
    emit detailChanged("Please wait...");
    co_await m_services.symbolTables.loadConversionTable(m_export.stopToken());
    emit phaseChanged("Collecting symbols...");
    emit detailChanged({});
    co_await m_services.versionCheck.checkVersionOnce(m_export.stopToken());
    co_return co_await m_services.runGate.enter(m_export.stopToken());
}

void HistoryRun::beginPass()
{
    m_services.log.clearLog();
    HistoryFetcher &fetcher = m_fetcher.emplace(m_services);
    connect(&fetcher, &HistoryFetcher::phaseChanged, this, &HistoryRun::phaseChanged);
    connect(&fetcher, &HistoryFetcher::detailChanged, this, &HistoryRun::detailChanged);
    connect(&fetcher, &HistoryFetcher::rangeStarted, this, &HistoryRun::rangeStarted);
}

HistoryRun::Result HistoryRun::finish()
{
    m_services.log.close();
    if (!m_unstored.isEmpty()) {
        m_export.addMessage(unstoredOutcomesMessage(
            m_unstored.size(), "the report and the download of missing quotes leave them out"));
    }
    for (const auto &[list, options] : std::as_const(m_unreadLists))
        m_export.addMessage(unreadListMessage(list.name));
    m_result.messages = m_export.messages();
    return m_result;
}

Task<> HistoryRun::downloadList(SymbolList shown, HistoryOptions options)
{
    emit listStarted(shown.id);
    std::optional<ListToDownload> stored;
    if (collectSymbols([&] { stored = m_services.lists.readForDownload(shown.id); }) == StepResult::Ignored)
        m_unreadLists.emplace_back(shown, options);
    const QList<ListMember> members = stored ? stored->members : QList<ListMember>();
    startProgress(members.size());

    QList<Order> orders;
    for (const ListMember &member : members)
        orders += Order{.symbol = withName({member.code, member.name}), .options = options};
    if (!orders.isEmpty())
        co_await downloadInto(stored->list.target, orders);
    emit listStarted(0);
}

Task<> HistoryRun::retryMissing()
{
    emit retryStarted();
    beginPass();
    QList<HistoryOutcome> rows;
    if (collectSymbols([&] { rows = m_outcomes.takeMissing(); }) == StepResult::Ignored) {
        // Their rows stay for a later try; the report could not read them either.
        m_export.addMessage("The missing quotes could not be read, so they were not downloaded");
        co_return;
    }
    startProgress(rows.size());

    while (!rows.isEmpty()) {
        const ExportTarget target = rows.first().target;
        QList<Order> orders;
        for (const HistoryOutcome &row : std::as_const(rows)) {
            if (row.target == target)
                orders += Order{withName(row.symbol), retryOptions(row.range), row};
        }
        co_await downloadInto(target, orders);
        rows.removeIf([&target](const HistoryOutcome &row) { return row.target == target; });
    }
    m_result.missingAfterRetry = hasFailedDownloads();
}

Task<> HistoryRun::downloadInto(ExportTarget target, QList<Order> orders)
{
    if (!isStopped())
        co_await m_export.beginList(target);

    QList<HistoryOutcome> outcomes;
    for (const Order &order : std::as_const(orders)) {
        co_await m_slice;
        std::optional<Outcomes> ranges;
        if (!isStopped())
            ranges = co_await downloadSymbol(target, order);
        for (const auto &[range, result] : ranges.value_or(Outcomes()))
            outcomes += HistoryOutcome{order.symbol, target, range, result};
        if (!ranges && order.missing)
            outcomes += *order.missing;
    }

    // Only now is it certain what was written: some formats deliver at the end of a list, unless it is
    // stopped.
    const bool stopped = isStopped();
    const QStringList lost = co_await m_export.endList(stopped ? ListEnd::Stopped : ListEnd::Completed);
    const QSet<QString> lostCodes(lost.begin(), lost.end());
    for (HistoryOutcome &outcome : outcomes) {
        if (lostCodes.contains(outcome.symbol.code) || (stopped && StagingWriter::serves(target.format)))
            revoke(outcome.result);
    }
    co_await store(outcomes);
}

Task<std::optional<HistoryRun::Outcomes>> HistoryRun::downloadSymbol(ExportTarget target, Order order)
{
    const QString code = order.symbol.code;
    const QDate today = m_services.clock.today();
    emit progressChanged(++m_symbolsStarted, m_symbolCount);
    m_services.log.writeLog("preparing ", code);
    tellOfMissingHost(HistoryFetcher::hostOf(code));

    SymbolFacts facts{.code = code, .fixedFirstDay = m_services.symbolTables.symbolsLookup(code)};
    if (order.options.mode == HistoryOptions::Mode::FromLastStored)
        facts.lastStoredDay = m_export.lastStoredDate(order.symbol);
    const std::optional<DateRange> found = co_await findPeriod(order.options, facts);
    const DateRange period = found.value_or(DateRange{today, today});

    FetchedHistory fetched =
        co_await m_fetcher->fetch(code, requestRanges(period, facts), m_export.stopToken());
    m_services.log.writeLog("finished downloading ", code);
    if (!found)
        fetched.outcomes.prepend({unknownPast(today), RangeResult::Failed});

    std::optional<HistoryDay> todaysQuote;
    if (!m_services.settings.noCurrentQuotes && !isStopped()) {
        m_services.log.writeLog("Unchecked");
        const QDate earliest = std::max(found ? period.first : today.addDays(-1), fetched.lastDay.addDays(1));
        const bool isWritten = m_todaysQuotesWritten.value(code).contains(std::pair(target, today));
        if (period.last == today && !isWritten)
            todaysQuote = co_await fetchTodaysQuote(code, earliest);
    }
    if (isStopped())
        co_return std::optional<Outcomes>();

    History history{code, order.symbol.name, std::move(fetched.days)};
    if (!co_await m_export.writeHistory(std::move(history), todaysQuote)) {
        for (RangeOutcome &outcome : fetched.outcomes)
            revoke(outcome.result);
        if (fetched.outcomes.isEmpty())
            fetched.outcomes += RangeOutcome{period, RangeResult::Failed};
    } else if (todaysQuote) {
        m_todaysQuotesWritten[code] += std::pair(target, today);
    }
    co_return std::optional(fetched.outcomes);
}

Task<std::optional<DateRange>> HistoryRun::findPeriod(HistoryOptions options, SymbolFacts facts)
{
    const QDate today = m_services.clock.today();
    if (!choosePeriod(options, facts, today)) {
        TickerInspector inspector(m_services.http, m_services.settings);
        facts.foundFirstDay = co_await inspector.findFirstDate(
            m_services.symbolTables.convertSymbol(facts.code), m_export.stopToken());
    }
    co_return choosePeriod(options, facts, today);
}

Task<std::optional<HistoryDay>> HistoryRun::fetchTodaysQuote(QString code, QDate notBefore)
{
    Log &log = m_services.log;
    emit phaseChanged("Download " + code.trimmed() + "...");
    emit rangeStarted(m_services.clock.today(), m_services.clock.today());
    log.writeLog("panels set");

    QuoteLoader loader(m_services.http, m_services.settings, m_services.clock, log);
    log.writeLog("loader start");
    const QuoteAnswer answer = co_await loader.load(
        {code}, QuoteSource::regional(m_services.settings.quoteRegion), m_export.stopToken());
    log.writeLog("loader end");
    if (answer.outcome != QuoteAnswer::Outcome::Answered)
        co_return std::optional<HistoryDay>();

    const QuoteLine &line = answer.lines.first();
    const Quote quote = line.verdict == Verdict::Accepted ? withoutZeroPrices(line.quote) : Quote();
    for (const char *step : {"download ok", "loader properties get", "symbols read"})
        log.writeLog(step);
    log.writeLog("yahoodate  ", quote.date);
    if (quote.date < notBefore)
        co_return std::optional<HistoryDay>();

    log.writeLog("open  ", quote.open);
    log.writeLog("high  ", quote.high);
    log.writeLog("low  ", quote.low);
    log.writeLog("close  ", quote.close);
    log.writeLog("volume ", quote.volume);
    co_return std::optional(HistoryDay::of(quote));
}

Task<> HistoryRun::store(QList<HistoryOutcome> outcomes)
{
    bookUnreadLists();
    // What another program kept out last time goes first, so that they keep their order.
    m_unstored += outcomes;
    while (!m_unstored.isEmpty()) {
        co_await m_slice;
        const QList<HistoryOutcome> batch =
            m_unstored.first(std::min(m_unstored.size(), outcomesPerTransaction));
        const StepResult stored = guarded([&] {
            sql::Transaction transaction(m_services.database.connection());
            for (const HistoryOutcome &outcome : batch)
                m_outcomes.record(outcome);
            transaction.commit();
        });
        if (stored != StepResult::Done)
            co_return;
        m_unstored.remove(0, batch.size());
    }
}

StepResult HistoryRun::collectSymbols(const std::function<void()> &read)
{
    emit phaseChanged("Setting up connection....");
    m_services.log.writeLog("Collecting symbols to download");
    const StepResult result = guarded(read);
    m_services.log.writeLog("symbols collected");
    return result;
}

void HistoryRun::bookUnreadLists()
{
    const QDate today = m_services.clock.today();
    // The user has heard of it already.
    m_unreadLists.removeIf([&](const std::pair<SymbolList, HistoryOptions> &unread) {
        const auto &[shown, options] = unread;
        std::optional<ListToDownload> stored;
        if (!tryQuietly([&] { stored = m_services.lists.readForDownload(shown.id); }))
            return false;
        if (!stored)
            return true;
        // A retry of a range that starts at the first of all days takes all data, which holds the days
        // after the last stored one too.
        const DateRange range = options.mode == HistoryOptions::Mode::BetweenDates
                                    ? options.dates
                                    : DateRange{unknownPast(today).first, today};
        for (const ListMember &member : std::as_const(stored->members))
            m_unstored += HistoryOutcome{withName({member.code, member.name}), stored->list.target, range};
        return true;
    });
}

void HistoryRun::startProgress(qsizetype symbolCount)
{
    if (symbolCount == 0)
        m_services.log.writeLog("No symbols to download");
    m_symbolsStarted = 0;
    m_symbolCount = int(symbolCount);
    emit progressChanged(0, m_symbolCount);
}

void HistoryRun::tellOfMissingHost(Host host)
{
    if (m_services.http.hosts().isSet(host) || std::exchange(m_toldOfMissingHost, true))
        return;
    m_export.addMessage(Hosts::missingHostMessage(host));
    m_services.prompts.inform(Hosts::missingHostMessage(host), Prompts::Icon::Warning);
}

bool HistoryRun::hasFailedDownloads()
{
    bool failed = false;
    guarded([&] { failed = m_outcomes.hasFailedDownloads(); });
    return failed;
}

StepResult HistoryRun::guarded(const std::function<void()> &step)
{
    const StepResult result = m_services.database.attempt(m_services.prompts, step);
    if (result == StepResult::Aborted)
        m_export.abort();
    return result;
}

} // namespace tarvello
