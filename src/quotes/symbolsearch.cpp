#include "quotes/symbolsearch.h"

namespace tarvello {

using namespace std::chrono_literals;

namespace {

Address lookupPage(const SearchRequest &request)
{
    static const QHash<QString, QString> categories = {
        {"S", "/stocks?&t=S"}, {"M", "/funds?&t=M"},   {"I", "/indices?&t=I"},
        {"E", "/etfs?&t=E"},   {"F", "/futures?&t=F"}, {"C", "/currency?&t=C"},
    };
    const QString letter = request.category.left(1);
    const bool usOnly = request.usOnly && letter != u"F" && letter != u"C";
    return {Host::Lookup,
            "/lookup" + categories.value(letter) + (usOnly ? QString("&m=US&s=") : QString("&m=ALL&s="))
                + percentEncoded(request.text) + "&b=" + QString::number(std::max(request.position, 1) - 1)};
}

} // namespace

SymbolSearch::SymbolSearch(HttpClient &http, Clock &clock, const Settings &settings,
                           const std::stop_token &stop)
    : m_clock(clock)
    , m_stop(stop)
    , m_query(http, settings, stop)
{}

Task<SearchAnswer> SymbolSearch::find(SearchRequest request)
{
    using Kind = SearchRequest::Kind;
    if (request.text.isEmpty())
        co_return SearchAnswer();
    switch (request.kind) {
    case Kind::Lookup:
        co_return co_await readPage(lookupPage(request), ResultPage::Lookup, request.category);
    case Kind::FuturesChain:
        co_return co_await readPage({Host::PageAu, "/q/fc?s=" + percentEncoded(request.text)},
                                    ResultPage::FuturesChain, request.category);
    case Kind::ExactSymbol:
        co_return co_await m_query.describe({request.text}, false);
    case Kind::OwnName:
        co_return co_await m_query.searchByName(request.text, request.suffix);
    case Kind::OwnSymbol:
        co_return co_await m_query.searchByCode(request.text);
    case Kind::Components:
        co_return co_await m_query.components(request.text, request.position);
    case Kind::MarketFile:
        break;
    }
    co_return co_await m_query.marketFile(request.text);
}

Task<SearchAnswer> SymbolSearch::readPage(Address address, ResultPage kind, QString category)
{
    const HttpAnswer fetched = co_await fetchPage(address);
    if (fetched.outcome == HttpAnswer::Outcome::NoHost)
        co_return SearchAnswer{.missingHost = fetched.description};
    SearchAnswer page = parseResultPage(fetched.body, kind, category);
    if (page.entries.isEmpty())
        co_return page;

    QStringList codes;
    QHash<QString, QString> names;
    for (const FoundSymbol &entry : std::as_const(page.entries)) {
        codes += entry.code;
        names.insert(withMendedCodes(entry.code.trimmed().toUpper()), entry.name);
    }
    const QString type = page.entries.first().type;

    // The page names no markets. Names go by code, not by place: they end up in the database.
    const SearchAnswer described = co_await m_query.describe(codes, category == u"Fut");
    page.missingHost = described.missingHost;
    page.entries = described.entries;
    for (FoundSymbol &entry : page.entries) {
        entry.name = names.value(entry.code.toUpper(), entry.name);
        entry.type = type;
    }
    co_return page;
}

Task<HttpAnswer> SymbolSearch::fetchPage(Address address)
{
    constexpr int mostRequests = 100;
    for (int requests = 1;; ++requests) {
        const HttpAnswer answer = co_await m_query.fetchUrl(address);
        if (requests == mostRequests
            || !answer.body.toLower().contains("the proxy server could not handle the request"))
            co_return answer;
        co_await m_clock.pause(50ms, m_stop);
    }
}

} // namespace tarvello
