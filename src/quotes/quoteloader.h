#pragma once

#include "core/log.h"
#include "core/settings.h"
#include "platform/httpclient.h"
#include "quotes/quoteparser.h"
#include "quotes/requestpacer.h"

namespace tarvello {

/// Which server is asked for current quotes.
struct QuoteSource
{
    Host host = Host::CsvMain;
    QString subdomain;

    static QuoteSource ownServer() { return {.host = Host::QuoteServer}; }
    static QuoteSource regional(const QString &quoteRegion);
    static QuoteSource firstRetry() { return {.host = Host::CsvHk}; }
    static QuoteSource secondRetry(const QString &quoteRegion);

    /// `serverCode` is a country such as "uk", or empty for the main server.
    static QuoteSource intraday(const QString &serverCode);
};

struct QuoteAnswer
{
    enum class Outcome {
        Answered,
        Unanswered, ///< unreachable, timed out, empty, or an error page
        NoHost,
        Stopped,
    };

    Outcome outcome = Outcome::Unanswered;

    /// When answered: one line for each requested symbol, in the order of the request. A symbol without a
    /// line of its own is not found, unless the answer has a cut line, which may have swallowed it.
    QList<QuoteLine> lines;

    bool timedOut = false; ///< that is why it is unanswered
};

/// Fetches the latest quotes of a batch of symbols with one request.
class QuoteLoader
{
public:
    static constexpr qsizetype batchSize = 120;

    /// Without a pacer, requests neither wait nor make others wait.
    QuoteLoader(HttpClient &http, Settings &settings, const Clock &clock, Log &log,
                RequestPacer *pacer = nullptr);

    /// `symbols` are at most batchSize codes as the service knows them.
    Task<QuoteAnswer> load(QStringList symbols, QuoteSource source, std::stop_token stop);

private:
    struct Fetched
    {
        HttpAnswer answer;
        bool timedOut = false;
    };

    Task<Fetched> fetchUrl(Address address, std::stop_token stop);
    QList<QuoteLine> matchLines(const QStringList &symbols, const QByteArray &answer,
                                const QuoteSource &source);

    HttpClient &m_http;
    Settings &m_settings;
    const Clock &m_clock;
    Log &m_log;
    RequestPacer *m_pacer;
};

} // namespace tarvello
