#include "quotes/symbolsearch.h"
#include "support/servicestest.h"

namespace tarvello::test {

using namespace std::chrono_literals;
using standin::Fault;
using testing::ElementsAre;
using testing::IsEmpty;
using Kind = SearchRequest::Kind;

namespace {

QStringList textsOf(const QList<FoundSymbol> &entries)
{
    QStringList texts;
    for (const FoundSymbol &entry : entries)
        texts += QStringList{entry.code, entry.name, entry.market}.join(u'|');
    return texts;
}

QByteArray row(const QByteArray &code, const QByteArray &name)
{
    return "<td><a href=\"/q?s=" + code + "\">x</a></td><td>" + name + "</td>";
}

} // namespace

TEST(SearchParser, ReadsSymbolLines)
{
    const std::pair<QByteArray, QStringList> cases[] = {
        {"\"IBM\",\"Big, Blue\",\"NYQ\"\r\n", {"IBM|Big, Blue|NYSE", "||"}},
        {"Company name,x,y\nMT.S.L, ,LSE\nA.AS,Two fields",
         {"MT.L|MT.L|London", "A.AS|Two fields|Amsterdam"}},
        {R"("NO","NO","N/A")", {"||"}},
        {R"("EURUSD=X","EUR to USD","N/A")", {"EURUSD=X|EUR to USD|Currency"}},
        {"^AEX,Index,AMS\n\"\",Asked,\nOMXS30.ST,Omx,",
         {"^AEX|Index|Indices", "ASKED|Asked|N/A", "OMXS30.ST|Omx|Indices"}},
        {"<html>a,b,c", {}},
    };
    for (const auto &[answer, expected] : cases)
        EXPECT_EQ(textsOf(parseSymbolLines(answer, IndexLines::Keep, "ASKED")), expected);
    EXPECT_THAT(textsOf(parseSymbolLines("\"^DJI\",a,b\nA,b,c", IndexLines::Drop)), ElementsAre("A|b|c"));
    const QString name(300, u'n');
    EXPECT_THAT(textsOf(parseSymbolLines("A," + name.toLatin1() + ",c", IndexLines::Keep)),
                ElementsAre("A|" + name.left(255) + "|c"));
}

TEST(SearchParser, ReadsAResultPageAsFarAsItMakesSense)
{
    const QByteArray start = "<p>Showing 21 - 40 of 1,234</p>" + row("T", "At&amp;t") + row("", "Blank");
    const QByteArray page = start + row("%5EDJI", "Dow");
    for (const QString &category : QStringList{"Stock", "Other"}) {
        const SearchAnswer whole = parseResultPage(page, ResultPage::Lookup, category);
        EXPECT_THAT(textsOf(whole.entries), ElementsAre("T|AT&T|", "^DJI|DOW|"));
        EXPECT_EQ((QList{whole.first, whole.last, whole.total}), (QList{21, 40, 1234}));
        for (qsizetype length = 0; length < page.size(); ++length)
            EXPECT_LT(parseResultPage(page.first(length), ResultPage::Lookup, category).entries.size(), 2);
    }
    for (const QByteArray &ending : {row(QByteArray(18, 'A'), "Long"), row("A", QByteArray(75, 'n'))})
        EXPECT_EQ(parseResultPage(start + ending + row("B", "b"), ResultPage::Lookup, "Stock").entries.size(),
                  1);
    EXPECT_THAT(
        parseResultPage(page + "Your search for x returned no matches", ResultPage::Lookup, "Stock").entries,
        IsEmpty());
    EXPECT_EQ(parseResultPage(page, ResultPage::FuturesChain, "Fut").total, 2);
}

class SymbolSearchTest : public ServicesTest
{
protected:
    Task<SearchAnswer> start(SearchRequest request)
    {
        SymbolSearch search(services().http, clock, services().settings, {});
        co_return co_await search.find(request);
    }
    SearchAnswer find(const SearchRequest &request) { return await(start(request)); }
};

TEST_F(SymbolSearchTest, EachKindAsksItsOwnHost)
{
    services().settings.quoteRegion = "AU";
    const std::pair<SearchRequest, QStringList> cases[] = {
        {{.text = "AT&T", .usOnly = true, .position = 21}, {"lookup /lookup/stocks?&t=S&m=US&s=AT%26T&b=20"}},
        {{.text = "USH06", .category = "Fut", .usOnly = true},
         {"lookup /lookup/futures?&t=F&m=ALL&s=USH06&b=0",
          "csv_main /d/quotes.csv?s=USH06.CBT+&h=0&f=snx&e=.csv"}},
        {{.kind = Kind::ExactSymbol, .text = "IBM"}, {"csv_au /d/quotes.csv?s=IBM+&h=0&f=snx&e=.csv"}},
        {{.kind = Kind::OwnName, .text = "ac", .suffix = ".AS"},
         {"quote_server /k2010a/namesearch.asp?s=ac&m=.AS"}},
        {{.kind = Kind::OwnSymbol, .text = "A.AS"}, {"quote_server /k2010a/symbolsearch.asp?s=A.AS"}},
        {{.kind = Kind::Components, .text = "^AEX"}, {"update /update/aex.csv"}},
        {{.kind = Kind::Components, .text = "^OMX"}, {"update /update/omx.csv", "update /update/omx.txt"}},
        {{.kind = Kind::Components, .text = "^N", .position = 120},
         {"update /update/n.csv", "csv_uk /d/quotes?s=@^N&c=2&f=snx"}},
        {{.kind = Kind::Components, .text = "^STI"},
         {"update /update/sti.csv", "csv_sg /d/quotes?s=@^STI&h=1&f=snx&e=.csv"}},
        {{.kind = Kind::MarketFile, .text = "Other OTC"}, {"update /update/market/Other OTC.txt"}},
        {{}, {}},
    };
    for (auto [request, expected] : cases) {
        const qsizetype before = service.requests().size();
        find(request);
        // The stand-in notes neither an empty first item nor the escape of "^".
        EXPECT_EQ(service.requests().mid(before).replaceInStrings("%5E", "^").replaceInStrings("?&", "?"),
                  expected.replaceInStrings("?&", "?"));
    }
}

TEST_F(SymbolSearchTest, NamesStayWithTheirCodesWhenTheCompletionSkipsOne)
{
    service.serve("/lookup/stocks", row("A", "First") + row("B", "Second"));
    service.serve("/d/quotes.csv", "B,Short,NYQ");
    EXPECT_THAT(textsOf(find({.text = "x"}).entries), ElementsAre("B|SECOND|NYSE"));
}

TEST_F(SymbolSearchTest, NamesAreFoundBehindTheColumnsOfAQuote)
{
    service.serve("/d/quotes.csv", R"("IBM","6/15/2026",1,2,3,4,5,"Big, Blue","NYQ")");
    SymbolQuery query(services().http, services().settings, {});

    EXPECT_THAT(textsOf(await(query.describe({"IBM"}, false, SymbolQuery::Columns::QuotesAndNames)).entries),
                ElementsAre("IBM|Big, Blue|NYSE"));
    EXPECT_THAT(service.requests(), ElementsAre(Has(u"&f=sd1ohgl1vnx&")));
}

TEST_F(SymbolSearchTest, AFailedTransferIsTriedSixTimes)
{
    service.fail("lookup", Fault::CutShort, 5);
    EXPECT_FALSE(find({.text = "acme"}).entries.isEmpty());
    service.fail("lookup", Fault::CutShort, 6);
    EXPECT_THAT(find({.text = "acme"}).entries, IsEmpty());
}

TEST_F(SymbolSearchTest, AProxysRefusalIsAskedAgainAfterAPause)
{
    service.serve("/lookup/stocks", "<p>The Proxy Server could not handle the request");
    Task<SearchAnswer> search = start({.text = "x"});
    waitUntil([this] { return clock.nextCall() == 50ms; });
    service.serve("/lookup/stocks", row("A", "First"));
    clock.advance(50ms);
    EXPECT_EQ(await(std::move(search)).entries.value(0).name, "FIRST");
}

} // namespace tarvello::test
