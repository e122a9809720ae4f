#include "quotes/historyfetcher.h"

#include "core/symbolrules.h"

namespace tarvello {

using namespace std::chrono_literals;

namespace {

constexpr auto longestTimeout = 240s;

/// An answer without a day that is this short is worth another attempt, or is a bare header.
constexpr qsizetype scrapLength = 40;
constexpr qsizetype headerLength = 49;

/// Holidays explain this many days without quotes at the end of a range; more are missing.
constexpr int longestHoliday = 10;

DateRange withoutWeekendEnds(DateRange range)
{
    while (range.first.dayOfWeek() > Qt::Friday)
        range.first = range.first.addDays(1);
    while (range.last.dayOfWeek() > Qt::Friday)
        range.last = range.last.addDays(-1);
    return range;
}

} // namespace

HistoryFetcher::HistoryFetcher(Services &services)
    : m_services(services)
    , m_pacer(services.clock, services.settings)
{}

Host HistoryFetcher::hostOf(const QString &symbol)
{
    return isOwnServerSymbol(symbol) ? Host::QuoteServer : Host::History;
}

Task<FetchedHistory> HistoryFetcher::fetch(QString symbol, QList<DateRange> ranges, std::stop_token stop)
{
    Log &log = m_services.log;
    FetchedHistory history;
    for (const DateRange &asked : std::as_const(ranges)) {
        const DateRange range = withoutWeekendEnds(asked);
        if (range.last < range.first)
            break;
        log.writeLog("downloading ", symbol, " ", range.first, " ", range.last);
        emit rangeStarted(range.first, range.last);

        const Address address = addressOf(symbol, range);
        log.writeLog("Url: ", m_services.http.hosts().text(address));
        emit phaseChanged("Downloading " + symbol);
        const HistoryRules rules = rulesFor(symbol, asked);
        const Answer answer = co_await fetchUrl(address, rules, stop);
        log.writeLog("Response from Yahoo :", answer.text);
        if (stop.stop_requested())
            break;

        emit phaseChanged("Decoding data....");
        emit detailChanged({});
        takeAnswer(answer, rules, range, history);
    }
    co_return history;
}

Address HistoryFetcher::addressOf(const QString &symbol, DateRange range) const
{
    const Host host = hostOf(symbol);
    const QString resource =
        host == Host::QuoteServer
            ? "/k2010a/ownhist.asp?s=" + percentEncoded(symbol)
            : "/table.csv?s=" + percentEncoded(m_services.symbolTables.convertSymbol(symbol));
    const auto query = [](const QString &keys, QDate day) {
        return keys.arg(day.month() - 1).arg(day.day()).arg(day.year());
    };
    return {host, resource.toLower() + query("&a=%1&b=%2&c=%3", range.first)
                      + query("&d=%1&e=%2&f=%3", range.last) + "&y=0&g=d&ignore=.csv"};
}

HistoryRules HistoryFetcher::rulesFor(const QString &symbol, DateRange asked) const
{
    return {.symbol = symbol,
            .today = m_services.clock.today(),
            .period = asked,
            .adjustSplits = m_services.settings.adjustSplits,
            .rejectZeroVolume = m_services.settings.rejectZeroVolume};
}

Task<HistoryFetcher::Answer> HistoryFetcher::fetchUrl(Address address, HistoryRules rules,
                                                      std::stop_token stop)
{
    Settings &settings = m_services.settings;
    Log &log = m_services.log;
    co_await m_pacer.waitForTurn(stop);

    Answer answer;
    int attempts = 0;
    do {
        emit detailChanged(QString("Request: %1").arg(attempts + 1));
        const HttpAnswer reply =
            co_await m_services.http.get({.address = address, .timeout = settings.requestTimeout}, stop);
        m_pacer.noteAnswer();
        if (reply.transportFailed())
            log.writeLog("timeout!");
        if (reply.outcome == HttpAnswer::Outcome::TimedOut) {
            answer.timedOut = true;
            settings.raiseRequestTimeout(longestTimeout);
        }
        const QByteArray text = isStale(reply.body, address, rules.symbol) ? QByteArray() : reply.body;
        log.writeLog("timeout: ", double(settings.requestTimeout.count()));
        log.writeLog(reply.description);
        log.writeLog(text);

        const bool isPage = text.startsWith('<');
        if ((!reply.ok() && !reply.transportFailed()) || (isPage && text.toUpper().contains("NOT FOUND")))
            break;
        log.writeLog("Teller :", double(++attempts));
        // An answer that announces no length can break off unnoticed; it is a failed try like any other.
        if (const QByteArrayView cut = isPage ? QByteArrayView() : cutShortLine(text); !cut.isEmpty()) {
            log.writeLog("Cut short ", rules.symbol, ": ", cut);
        } else if (!isPage && (text.size() > scrapLength || decodeHistory(text, rules).last.isValid())) {
            m_lastAddress = address;
            m_lastAnswer = text;
            co_return Answer{.text = text, .isDelimited = reply.isDelimited};
        }
    } while (attempts < settings.requestAttempts);
    co_return answer;
}

bool HistoryFetcher::isStale(const QByteArray &text, const Address &address, const QString &symbol) const
{
    // Several symbols may be converted to one code, and then rightly get the same answer.
    return text == m_lastAnswer && address != m_lastAddress
           && m_services.symbolTables.convertSymbol(symbol) == symbol;
}

void HistoryFetcher::takeAnswer(const Answer &answer, const HistoryRules &rules, DateRange range,
                                FetchedHistory &history)
{
    const bool usable = !answer.text.isEmpty() && !answer.text.contains("No Prices");
    DecodedHistory decoded = usable ? decodeHistory(answer.text, rules, &m_services.log) : DecodedHistory();
    if (!decoded.last.isValid()) {
        // A table whose lines are not filled in yet is no failure while the day is still going on.
        const QDate today = m_services.clock.today();
        if (!usable || answer.text.size() <= headerLength || (range.first != today && range.last != today))
            history.outcomes +=
                RangeOutcome{range, answer.timedOut ? RangeResult::TimedOut : RangeResult::Failed};
        return;
    }

    if (history.days.isEmpty())
        history.days = std::move(decoded.days);
    else
        history.days += std::move(decoded.days);
    history.lastDay = std::max(history.lastDay, decoded.last);
    const DateRange covered{std::min(decoded.first, range.last), std::max(decoded.last, range.first)};
    // Services send the newest day first: an answer that may have lost its end unnoticed may have lost the
    // oldest days. They are booked as missing, so that the download of missing quotes asks for them.
    if (!answer.isDelimited && range.first < covered.first)
        history.outcomes += RangeOutcome{{range.first, covered.first.addDays(-1)}, RangeResult::Failed};
    if (covered.last.daysTo(range.last) > longestHoliday)
        history.outcomes += RangeOutcome{{covered.last.addDays(1), range.last}, RangeResult::Failed};
    history.outcomes += RangeOutcome{covered, RangeResult::Succeeded};
}

} // namespace tarvello
