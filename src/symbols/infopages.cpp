#include "symbols/infopages.h"

namespace tarvello {

namespace {

QString filedByLetter(const QString &symbol)
{
    return percentEncoded(symbol.left(1)) + u'/' + percentEncoded(symbol) + ".html";
}

Address profilePage(const QString &symbol)
{
    if (isOwnServerSymbol(symbol))
        return {Host::QuoteServer, "/k2010a/profile.asp?s=" + percentEncoded(symbol)};
    if (symbolRegion(symbol) == Region::Europe)
        return {Host::NewsUk, "/p/" + filedByLetter(symbol)};
    if (symbolRegion(symbol) == Region::Australia)
        return {Host::NewsAu,
                "/financenews/profile_detail.html?ticker=" + percentEncoded(symbol.toUpper().remove(".AX"))};
    return {Host::PageMain, "/q/pr?s=" + percentEncoded(symbol)};
}

Address newsPage(const QString &symbol)
{
    if (isOwnServerSymbol(symbol))
        return {Host::QuoteServer, "/k2010a/news.asp?s=" + percentEncoded(symbol)};
    if (symbolRegion(symbol) == Region::Europe)
        return {Host::FinanceUk, "/q?d=t&p=&q=n&s=" + percentEncoded(symbol) + "&m=ST"};
    return {Host::PageMain, "/q/h?s=" + percentEncoded(symbol)};
}

Address researchPage(const QString &symbol)
{
    const Region region = symbolRegion(symbol);
    if (isOwnServerSymbol(symbol))
        return {Host::QuoteServer, "/k2010a/research.asp?s=" + percentEncoded(symbol)};
    if (region == Region::Asia || region == Region::Australia)
        return {Host::ResearchAsia, "/z/a/" + filedByLetter(symbol)};
    return {region == Region::Europe ? Host::FinanceUk : Host::PageMain, "/q/ae?s=" + percentEncoded(symbol)};
}

} // namespace

QList<InfoPage> infoPagesOf(Region region)
{
    using enum InfoPage;
    switch (region) {
    case Region::US:
        return {Profile, News, Research, Options};
    case Region::Australia:
    case Region::Europe:
        return {Profile, News, Research};
    case Region::Asia:
        return {News, Research};
    case Region::Index:
    case Region::Other:
        break;
    }
    return {};
}

std::optional<Address> infoPageAddress(InfoPage page, const QString &symbol)
{
    if (page == InfoPage::Profile)
        return profilePage(symbol);
    if (symbol.trimmed().isEmpty())
        return std::nullopt;
    if (page == InfoPage::Options)
        return Address{Host::PageMain, "/q/op?s=" + percentEncoded(symbol)};
    return page == InfoPage::News ? newsPage(symbol) : researchPage(symbol);
}

} // namespace tarvello
