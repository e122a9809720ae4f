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
    service.route("/q/hp", [](const standin::Request &request) {
        if (request.value("s") == u"FORMLESS")
            return standin::Reply::page("Nothing");
        return standin::Reply::page(
            request.role == u"page_main"
                ? "Invalid Ticker Symbol"
                : R"(Start Date: <option selected value="0"><input maxlength="2" value="2">)"
                  R"(<input maxlength="4" value="1962">)");
    });

    // The one line of the quote server's answer may have its line end.
    const std::pair<QByteArray, QDate> ownServer[] = {
        {"20040105", {2004, 1, 5}},   {"20040105\r\n", {2004, 1, 5}},
        {"20040105\n", {2004, 1, 5}}, {"20040105\n\n", {}},
        {"20040105\r", {}},           {" 20040105\n", {}},
        {"2004-01-05", {}},
    };
    for (const auto &[answer, date] : ownServer) {
        SCOPED_TRACE(answer.constData());
        service.serve("/k2010a/mindate.asp", answer);
        const qsizetype before = service.requests("mindate").size();
        EXPECT_EQ(await(inspector.findFirstDate("EURUSD=X", {})), date);
        EXPECT_EQ(service.requests("mindate").size() - before, date.isValid() ? 1 : 2);
    }
    EXPECT_EQ(await(inspector.findFirstDate("IBM", {})), QDate(1962, 1, 2));
    EXPECT_EQ(await(inspector.findFirstDate("FORMLESS", {})), QDate());
    EXPECT_THAT(service.requests("FORMLESS"),
                testing::AllOf(testing::SizeIs(3), testing::Each(Has(u"page_main"))));
}

} // namespace tarvello::test
