#include "quotes/tickerinspector.h"

#include "core/symbolrules.h"
#include "core/text.h"
#include "quotes/attempts.h"

#include <QRegularExpression>

namespace tarvello {

using namespace std::chrono_literals;

namespace {

constexpr QByteArrayView startDateLabel = "Start Date:";

/// The text between `start` and the next `end`, after which `page` then begins. Null when either is missing.
QByteArrayView takeBetween(QByteArrayView &page, QByteArrayView start, QByteArrayView end)
{
    const qsizetype from = page.indexOf(start);
    const qsizetype to = from < 0 ? -1 : page.indexOf(end, from + start.size());
    if (to < 0) {
        page = {};
        return {};
    }
    const QByteArrayView between = page.first(to).sliced(from + start.size());
    page = page.sliced(to);
    return between;
}

bool saysUnknown(const QByteArray &page, Host host)
{
    return page.isEmpty() || page.contains("Invalid Ticker Symbol")
           || page.contains("There is no Historical Prices data available for")
           || (host == Host::PageMain
               && page.contains("Historical quote data is unavailable for the specified date range"));
}

} // namespace

QString parseChangedTicker(QByteArrayView page, const QString &symbol)
{
    QByteArrayView code;
    if (page.indexOf("**SEE&lt;") > 0) {
        code = takeBetween(page, "**SEE&lt;", "&gt");
    } else if (const qsizetype notice = page.indexOf("It has changed to"); notice > 0) {
        page = page.sliced(notice);
        code = takeBetween(page, "q?s=", "\">");
    }

    // The code renames the user's files, so anything that does not look like one is no change.
    static const QRegularExpression plausible(R"(\A\^?[A-Za-z0-9][A-Za-z0-9.=&_-]{0,19}\z)");
    const QString newCode =
        QString::fromLatin1(QByteArray::fromPercentEncoding(code.toByteArray().trimmed()));
    const bool changed =
        plausible.match(newCode).hasMatch() && newCode.compare(symbol, Qt::CaseInsensitive) != 0;
    return changed ? newCode : QString();
}

QDate parseStartDate(QByteArrayView page)
{
    const qsizetype form = page.indexOf(startDateLabel);
    if (form < 0)
        return {};
    page = page.sliced(form);
    const int monthFromZero = leadingInteger(takeBetween(page, R"(option selected value=")", ">"));
    const int day = leadingInteger(takeBetween(page, R"(maxlength="2" value=")", ">"));
    const int year = leadingInteger(takeBetween(page, R"(maxlength="4" value=")", ">"));
    if (monthFromZero > 11 || year < 1000 || year > 9999)
        return {};
    return {year, monthFromZero + 1, day};
}

Task<QString> TickerInspector::findNewTicker(QString symbol, std::stop_token stop)
{
    const QByteArray page =
        co_await fetchUrl({Host::PageMain, "/q?s=" + percentEncoded(symbol) + "&d=v1"}, stop);
    co_return parseChangedTicker(page, symbol);
}

Task<QDate> TickerInspector::findFirstDate(QString symbol, std::stop_token stop)
{
    if (isOwnServerSymbol(symbol))
        co_return co_await askOwnServer(symbol, stop);
    for (const Host host : {Host::PageMain, Host::PageSg}) {
        if (const std::optional<QDate> date = co_await readHistoryPage(host, symbol, stop))
            co_return *date;
    }
    co_return QDate();
}

Task<QDate> TickerInspector::askOwnServer(QString symbol, std::stop_token stop)
{
    for (int tries = 0; tries < 2; ++tries) {
        QByteArray answer =
            co_await fetchUrl({Host::QuoteServer, "/k2010a/mindate.asp?s=" + percentEncoded(symbol)}, stop);
        // A service ends its one line as it ends every other.
        if (answer.endsWith("\r\n"))
            answer.chop(2);
        else if (answer.endsWith('\n'))
            answer.chop(1);
        if (answer.size() == 8)
            co_return dateFromNumber(leadingInteger(answer));
    }
    co_return QDate();
}

Task<std::optional<QDate>> TickerInspector::readHistoryPage(Host host, QString symbol, std::stop_token stop)
{
    for (int tries = 0; tries < 3; ++tries) {
        const QByteArray page = co_await fetchUrl({host, "/q/hp?s=" + percentEncoded(symbol)}, stop);
        if (saysUnknown(page, host))
            co_return std::optional<QDate>();
        if (page.contains(startDateLabel))
            co_return std::optional(parseStartDate(page));
    }
    co_return std::optional(QDate());
}

Task<QByteArray> TickerInspector::fetchUrl(Address address, std::stop_token stop)
{
    const HttpRequest request{.address = address, .timeout = 10s};
    co_return (co_await getWithAttempts(m_http, request, m_settings.requestAttempts, stop)).body;
}

} // namespace tarvello
