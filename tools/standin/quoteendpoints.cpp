#include "standin/quoteendpoints.h"

#include "platform/codepage.h"
#include "standin/searchendpoints.h"
#include "standin/standinservice.h"

namespace tarvello::standin {

namespace {

enum class Server { Public, Own };

QByteArray quoted(const QString &text)
{
    return '"' + toWindows1252(text) + '"';
}

QByteArray quoteLine(const MadeUpMarket &market, const QString &code, Server server)
{
    if (!market.isListed(code))
        return quoted(code) + R"(,"N/A","N/A",N/A,N/A,N/A,0.00,N/A,"N/A",)" + quoted(code);

    const Quote quote = market.currentQuoteOf(code);
    const bool own = server == Server::Own;
    return QByteArrayList{quoted(quote.symbol),
                          own ? quote.date.toString(u"yyyyMMdd").toLatin1()
                              : quoted(quote.date.toString(u"M/d/yyyy")),
                          own ? quote.time.toLatin1() : quoted(quote.time),
                          valuesOf(quote),
                          quoted(MadeUpMarket::listingOf(code).market),
                          quoted(quote.name)}
        .join(',');
}

Reply quotes(const MadeUpMarket &market, const Request &request, Server server)
{
    if (request.value("f") == u"snx")
        return namesAndExchanges(market, request.symbols());
    Reply reply;
    for (const QString &code : request.symbols())
        reply.body += quoteLine(market, code, server) + crlf;
    return reply;
}

Reply quotePage(const MadeUpMarket &market, const QString &code)
{
    const QByteArray heading = "<h1>" + toWindows1252(code.toHtmlEscaped()) + "</h1>";
    const QByteArray successor = toWindows1252(market.successorOf(code));
    if (successor.isEmpty())
        return Reply::page(heading);
    return Reply::page(heading + "This is no longer a valid ticker. It has changed to <a href=\"/q?s="
                       + successor + "\">" + successor + "</a>.");
}

} // namespace

void addQuoteEndpoints(StandInService &service)
{
    const MadeUpMarket &market = service.market();
    service.route("/d/quotes.csv",
                  [&market](const Request &request) { return quotes(market, request, Server::Public); });
    service.route("/k2010a/own.asp",
                  [&market](const Request &request) { return quotes(market, request, Server::Own); });
    service.route("/q", [&market](const Request &request) { return quotePage(market, request.value("s")); });
}

} // namespace tarvello::standin
