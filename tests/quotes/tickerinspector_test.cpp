#include "quotes/tickerinspector.h"
#include "support/servicestest.h"

namespace tarvello::test {

TEST(TickerChange, CountsOnlyWithAPlausibleNewCode)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"<p>**SEE&lt;NEW.AS&gt;", "NEW.AS"},
        {R"(<a href="/q?s=AD">It has changed to <a href="/q?s=%5ENEW">)", "^NEW"},
        {"**SEE&lt;NEW&gt;", ""},
        {"<p>**SEE&lt;NEW", ""},
        {"<p>**SEE&lt;&gt;", ""},
        {"<p>**SEE&lt;../../x&gt;", ""},
        {"<p>**SEE&lt;old&gt;", ""},
    };
    for (const auto &[page, code] : cases)
        EXPECT_EQ(parseChangedTicker(page, "OLD"), code) << page.constData();
}

using TickerInspectorTest = ServicesTest;

TEST_F(TickerInspectorTest, FindsTheFirstDateOnWhicheverServerHasIt)
{
    TickerInspector inspector(services().http, services().settings);
    service.serve("/k2010a/mindate.asp", "20040105");
    service.route("/q/hp", [](const standin::Request &request) {
        if (request.value("s") == u"FORMLESS")
            return standin::Reply::page("Nothing");
        return standin::Reply::page(
            request.role == u"page_main"
                ? "Invalid Ticker Symbol"
                : R"(Start Date: <option selected value="0"><input maxlength="2" value="2">)"
                  R"(<input maxlength="4" value="1962">)");
    });

    EXPECT_EQ(await(inspector.findFirstDate("EURUSD=X", {})), QDate(2004, 1, 5));
    EXPECT_EQ(await(inspector.findFirstDate("IBM", {})), QDate(1962, 1, 2));
    EXPECT_EQ(await(inspector.findFirstDate("FORMLESS", {})), QDate());
    EXPECT_THAT(service.requests("FORMLESS"),
                testing::AllOf(testing::SizeIs(3), testing::Each(Has(u"page_main"))));
}

} // namespace tarvello::test
