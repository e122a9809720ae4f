#include "standin/searchendpoints.h"

#include "core/futures.h"
#include "platform/codepage.h"
#include "standin/standinservice.h"

namespace tarvello::standin {

namespace {

/// The 204 companies that a search can find on each exchange.
QStringList shares(const QString &suffix)
{
    QStringList codes = {"ACME" + suffix, "BOLT" + suffix, "CRAB" + suffix, "DUNE" + suffix};
    for (const QString &start :
         QString("BA BE CO DA DE FA GE HA KO LA LU MA MO NO PA RO SA TE VI ZE").split(u' ')) {
        for (const QString &end : QString("LA MO NT RA RK SK ST TO VA ND").split(u' '))
            codes += start + end + suffix;
    }
    return codes;
}

QStringList allShares()
{
    QStringList codes = shares({});
    for (const QString &suffix : QString(".AS .AX .BR .L .LS .MI .NZ .OL .PA .SI .ST").split(u' '))
        codes += shares(suffix);
    return codes;
}

/// By the letter of the look-up's category.
QStringList directory(const QString &category, bool usOnly)
{
    if (category == u"I")
        return {"^DJI", "^GSPC", "^IXIC", "^AEX", "^FTSE", "^OMX", "^STI"};
    if (category == u"C")
        return {"EURUSD=X", "GBPUSD=X", "USDJPY=X", "USDCHF=X", "AUDUSD=X", "EURGBP=X"};
    if (category == u"M" || category == u"E")
        return shares(category == u"M" ? QString("F") : QString("Q"));
    if (category != u"F")
        return usOnly ? shares({}) : allShares();
    QStringList codes;
    for (const FuturesContract &contract : futuresContracts())
        codes += contract.code.toString();
    return codes;
}

QStringList matching(QStringList codes, const QString &text)
{
    codes.removeIf([&text](const QString &code) {
        return !code.contains(text, Qt::CaseInsensitive)
               && !MadeUpMarket::listingOf(code).name.contains(text, Qt::CaseInsensitive);
    });
    return codes;
}

Reply htmlPage(const QString &content)
{
    return Reply::page(toWindows1252(content));
}

Reply lookupPage(const Request &request)
{
    constexpr qsizetype pageSize = 20;
    const QString text = request.value("s");
    const QStringList found = matching(directory(request.value("t"), request.value("m") == u"US"), text);
    const qsizetype skipped = std::max(request.value("b").toInt(), 0);
    const QStringList shown = found.mid(skipped, pageSize);
    if (shown.isEmpty())
        return htmlPage("Your search for '" + text.toHtmlEscaped() + "' returned no matches.");

    QString page = QString("<p>Showing %1 - %2 of %3</p>\n<table>\n")
                       .arg(skipped + 1)
                       .arg(skipped + shown.size())
                       .arg(QLocale(QLocale::English).toString(found.size()));
    for (const QString &code : shown) {
        page += QString("<tr><td><a href=\"/q?s=%1\">%1</a></td><td>%2</td></tr>\n")
                    .arg(code, MadeUpMarket::listingOf(code).name.toHtmlEscaped());
    }
    return htmlPage(page + "</table>");
}

/// The maker's files have no quotes around their fields.
Reply makersFile(const QStringList &codes)
{
    Reply reply;
    for (const QString &code : codes) {
        const Listing listing = MadeUpMarket::listingOf(code);
        reply.body +=
            toWindows1252(QStringList{listing.code, listing.name, listing.market}.join(u',')) + crlf;
    }
    return reply;
}

Reply marketFile(const QString &market)
{
    QStringList codes = allShares();
    codes.removeIf([&market](const QString &code) { return MadeUpMarket::listingOf(code).market != market; });
    return codes.isEmpty() ? Reply::page("Not Found", 404) : makersFile(codes);
}

void addSymbolLists(StandInService &service)
{
    service.route("/update/dji.csv", [](const Request &) { return makersFile(shares({}).first(30)); });
    service.route("/update/aex.csv", [](const Request &) { return makersFile(shares(".AS").first(25)); });
    service.route("/update/omx.txt", [](const Request &) { return makersFile(shares(".ST").first(30)); });
    service.route("/update/market/*", [](const Request &request) {
        return marketFile(request.path.section(u'/', -1).section(u'.', 0, -2));
    });
    service.route("/d/quotes", [&market = service.market()](const Request &request) {
        constexpr int pageSize = 50;
        return namesAndExchanges(market,
                                 shares({}).mid(request.value("c").toInt() * qsizetype(pageSize), pageSize));
    });
}

void addInfoPages(StandInService &service)
{
    const std::pair<QString, QStringList> pages[] = {
        {"Profile", {"/q/pr", "/p/*", "/financenews/profile_detail.html", "/k2010a/profile.asp"}},
        {"News", {"/q/h", "/k2010a/news.asp"}},
        {"Research", {"/q/ae", "/z/a/*", "/k2010a/research.asp"}},
        {"Options", {"/q/op"}},
    };
    for (const auto &[title, paths] : pages) {
        for (const QString &path : paths) {
            service.route(path, [title](const Request &request) {
                const QString code = request.value("s") + request.value("ticker");
                const QString about =
                    code.isEmpty() ? request.path.section(u'/', -1).section(u'.', 0, -2) : code;
                return htmlPage(QString("<title>%1: %2</title><h1>%1: %2</h1>"
                                        "<p>This page comes from the stand-in service.</p>")
                                    .arg(title, MadeUpMarket::listingOf(about).name.toHtmlEscaped()));
            });
        }
    }
}

} // namespace

Reply namesAndExchanges(const MadeUpMarket &market, const QStringList &codes)
{
    static const QHash<QString, QString> exchanges = {
        {"NYSE", "NYQ"}, {"London", "LSE"}, {"Amsterdam", "AMS"}, {"Currency", "N/A"}};
    Reply reply;
    for (const QString &code : codes) {
        const Listing listing = MadeUpMarket::listingOf(code);
        const QString exchange =
            market.isListed(code) ? exchanges.value(listing.market, listing.market) : "N/A";
        reply.body +=
            toWindows1252(QString(R"("%1","%2","%3")").arg(listing.code, listing.name, exchange)) + crlf;
    }
    return reply;
}

void addSearchEndpoints(StandInService &service)
{
    service.route("/lookup*", lookupPage);
    service.route("/k2010a/namesearch.asp", [](const Request &request) {
        return makersFile(matching(shares(request.value("m")), request.value("s")));
    });
    service.route("/k2010a/symbolsearch.asp", [&market = service.market()](const Request &request) {
        return market.isListed(request.value("s")) ? makersFile({request.value("s")}) : Reply();
    });
    addSymbolLists(service);
    addInfoPages(service);
}

} // namespace tarvello::standin
