#include "quotes/quoteloader.h"

namespace tarvello {

using namespace std::chrono_literals;

namespace {

constexpr auto longestTimeout = 60s;

Address addressOf(const QStringList &symbols, const QuoteSource &source)
{
    QString path =
        source.host == Host::QuoteServer ? QString("/k2010a/own.asp?s=") : QString("/d/quotes.csv?s=");
    for (const QString &symbol : symbols)
        path += percentEncoded(symbol) + u'+';
    return {source.host, path + "&f=sd1t1ohgl1vxn&e=.csv", source.subdomain};
}

} // namespace

QuoteSource QuoteSource::regional(const QString &quoteRegion)
{
    if (quoteRegion == u"EU")
        return {.host = Host::CsvUk};
    if (quoteRegion == u"AU")
        return {.host = Host::CsvAu};
    return {.host = quoteRegion == u"SG" ? Host::CsvSg : Host::CsvMain};
}

QuoteSource QuoteSource::secondRetry(const QString &quoteRegion)
{
    return {.host = quoteRegion == u"EU" ? Host::CsvMain : Host::CsvIt};
}

QuoteSource QuoteSource::intraday(const QString &serverCode)
{
    return {serverCode.isEmpty() ? Host::CsvMain : Host::FinanceDomain, serverCode};
}

QuoteLoader::QuoteLoader(HttpClient &http, Settings &settings, const Clock &clock, Log &log,
                         RequestPacer *pacer)
    : m_http(http)
    , m_settings(settings)
    , m_clock(clock)
    , m_log(log)
    , m_pacer(pacer)
{}

Task<QuoteAnswer> QuoteLoader::load(QStringList symbols, QuoteSource source, std::stop_token stop)
{
    using Outcome = QuoteAnswer::Outcome;
    if (!m_http.hosts().isSet(source.host))
        co_return QuoteAnswer{.outcome = Outcome::NoHost};

    // A fetch has attempts of its own; only one that timed out is repeated as a whole.
    const Address address = addressOf(symbols, source);
    Fetched fetched;
    int calls = 0;
    do {
        m_log.writeLog("get : ", m_http.hosts().text(address));
        fetched = co_await fetchUrl(address, stop);
        if (stop.stop_requested())
            co_return QuoteAnswer{.outcome = Outcome::Stopped};
    } while (fetched.timedOut && ++calls < m_settings.requestAttempts);

    const QByteArray &body = fetched.answer.body;
    if (body.isEmpty() || body.startsWith('<'))
        co_return QuoteAnswer{.outcome = Outcome::Unanswered, .timedOut = fetched.timedOut};
    co_return QuoteAnswer{Outcome::Answered, matchLines(symbols, body, source)};
}

Task<QuoteLoader::Fetched> QuoteLoader::fetchUrl(Address address, std::stop_token stop)
{
    if (m_pacer)
        co_await m_pacer->waitForTurn(stop);

    Fetched fetched;
    int attempts = 0;
    do {
        m_log.writeLog("Downloading: ", m_http.hosts().text(address));
        fetched.answer =
            co_await m_http.get({.address = address, .timeout = m_settings.requestTimeout}, stop);
        m_log.writeLog(fetched.answer.body);
        if (m_pacer)
            m_pacer->noteAnswer();

        if (fetched.answer.outcome == HttpAnswer::Outcome::TimedOut) {
            fetched.timedOut = true;
            m_settings.raiseRequestTimeout(longestTimeout);
        } else if (fetched.answer.ok()) {
            fetched.timedOut = false;
        } else {
            m_log.writeLog("error ", fetched.answer.description);
        }
    } while (fetched.answer.transportFailed() && ++attempts < m_settings.requestAttempts);
    co_return fetched;
}

QList<QuoteLine> QuoteLoader::matchLines(const QStringList &symbols, const QByteArray &answer,
                                         const QuoteSource &source)
{
    const QList<QuoteLine> lines = parseQuotes(answer, {.today = m_clock.today(),
                                                        .ownServer = source.host == Host::QuoteServer,
                                                        .rejectZeroVolume = m_settings.rejectZeroVolume,
                                                        .firstSymbol = symbols.value(0)});

    // Of several lines for one symbol the first that was accepted counts, failing that a rejected one.
    QHash<QString, const QuoteLine *> bySymbol;
    bool isCut = false;
    for (const QuoteLine &line : lines) {
        m_log.writeLog(line.quote.symbol);
        if (line.verdict == Verdict::Cut) {
            m_log.writeLog("Cut short: ", line.quote.symbol);
            isCut = true;
        }
        const QuoteLine *&best = bySymbol[line.quote.symbol.toUpper()];
        if (!best || line.verdict < best->verdict)
            best = &line;
    }

    // A cut line may have swallowed the lines after it.
    const Verdict missing = isCut ? Verdict::Cut : Verdict::NotFound;
    QList<QuoteLine> matched;
    matched.reserve(symbols.size());
    for (const QString &symbol : symbols) {
        const QuoteLine *line = bySymbol.value(symbol.trimmed().toUpper());
        matched += line ? *line : QuoteLine{.quote = {.symbol = symbol}, .verdict = missing};
    }
    return matched;
}

} // namespace tarvello
