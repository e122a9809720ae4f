#include "standin/historyendpoints.h"

#include "core/text.h"
#include "standin/standinservice.h"

namespace tarvello::standin {

namespace {

/// Empty when there is no such day.
QByteArray table(const QByteArray &header, const QString &code, QDate first, QDate last,
                 const std::function<QByteArray(const Quote &)> &lineOf)
{
    first = std::max(first, MadeUpMarket::firstDayOf(code));
    QByteArray lines;
    for (QDate day = last; day >= first; day = day.addDays(-1)) {
        if (day.dayOfWeek() <= Qt::Friday)
            lines += lineOf(MadeUpMarket::quoteOf(code, day)) + '\n';
    }
    return lines.isEmpty() ? lines : header + '\n' + lines;
}

QByteArray ownHistoryTable(const QString &code, QDate first, QDate last)
{
    return table("Date,Open,High,Low,Close,Volume", code, first, last, [](const Quote &quote) {
        return quote.date.toString(u"d-MMM-yy").toLatin1() + ',' + valuesOf(quote);
    });
}

/// From the keys of its month, which counts from 0, its day and its year.
QDate dateIn(const Request &request, const QString &keys)
{
    const auto number = [&](int index) { return request.value(keys.at(index)).toInt(); };
    return {number(2), number(0) + 1, number(1)};
}

QByteArray requestedTable(const MadeUpMarket &market, const Request &request,
                          QByteArray (*tableOf)(const QString &, QDate, QDate))
{
    const QString code = request.value("s");
    const QDate last = std::min(dateIn(request, "def"), market.lastTradingDay());
    return market.isListed(code) ? tableOf(code, dateIn(request, "abc"), last) : QByteArray();
}

Reply historyPage(const MadeUpMarket &market, const QString &code)
{
    if (!market.isListed(code))
        return Reply::page("Invalid Ticker Symbol");
    const QDate first = MadeUpMarket::firstDayOf(code);
    return Reply::page(QString(R"(Start Date: <select><option selected value="%1"></select>)"
                               R"(<input maxlength="2" value="%2"><input maxlength="4" value="%3">)")
                           .arg(first.month() - 1)
                           .arg(first.day())
                           .arg(first.year())
                           .toLatin1());
}

} // namespace

QByteArray publicHistoryTable(const QString &code, QDate first, QDate last)
{
    return table("Date,Open,High,Low,Close,Volume,Adj Close", code, first, last, [](const Quote &quote) {
        return quote.date.toString(Qt::ISODate).toLatin1() + ',' + valuesOf(MadeUpMarket::asTraded(quote))
               + ',' + numberText(quote.close);
    });
}

void addHistoryEndpoints(StandInService &service)
{
    const MadeUpMarket &market = service.market();
    service.route("/table.csv", [&market](const Request &request) {
        const QByteArray body = requestedTable(market, request, publicHistoryTable);
        return body.isEmpty() ? Reply::page("404 Not Found", 404) : Reply{.body = body};
    });
    service.route("/k2010a/ownhist.asp", [&market](const Request &request) {
        const QByteArray body = requestedTable(market, request, ownHistoryTable);
        return Reply{.body = body.isEmpty() ? QByteArray("No Prices") : body};
    });
    service.route("/q/hp",
                  [&market](const Request &request) { return historyPage(market, request.value("s")); });
    service.route("/k2010a/mindate.asp", [&market](const Request &request) {
        const QString code = request.value("s");
        return market.isListed(code)
                   ? Reply{.body = QByteArray::number(dateNumber(MadeUpMarket::firstDayOf(code))) + "\r\n"}
                   : Reply();
    });
}

} // namespace tarvello::standin
