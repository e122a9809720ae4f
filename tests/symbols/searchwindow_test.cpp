#include "standin/searchendpoints.h"
#include "symbolstest.h"

#include <QAction>
#include <QApplication>

namespace tarvello::test {

class SearchWindowTest : public SymbolsTest
{
protected:
    QWidget &openSearch() { return open("menuTickersearch", "browser"); }

    static QWidget &idleWindow()
    {
        QWidget &window = waitForWindow("browser");
        waitUntil([&window] { return child(window, "command1").isEnabled(); });
        return window;
    }

    /// Presses a button, and gives the caption of the results without its hint.
    static QString press(const QString &button)
    {
        click(waitForWindow("browser"), button);
        return caption();
    }
    static QString caption()
    {
        return child(idleWindow(), "Frame2")
            .property("title")
            .toString()
            .remove(". Right click on a symbol to add it to a list");
    }
    static QString search(const QString &text)
    {
        typeInto(waitForWindow("browser"), "Text1", text);
        return press("command1");
    }
    static QStringList paging() { return enabledAmong(idleWindow(), {"CommandPrevious50", "CommandNext50"}); }

    /// Through the indices view.
    QWidget &showComponents(const QString &index)
    {
        QWidget &indices = open("menuView", "frmIndices");
        clickRow(indices, "ListView1", int(cellsOf(indices, 0).indexOf(index)));
        click(indices, "cmdComponents");
        return indices;
    }
};

TEST_F(SearchWindowTest, TabReachesEveryControl)
{
    QWidget &window = openSearch();
    EXPECT_EQ(QApplication::focusWidget(), &child(window, "Text1"));
    EXPECT_THAT(unreachedByTab(window), IsEmpty());
}

TEST_F(SearchWindowTest, ALookUpIsPaged)
{
    QWidget &window = openSearch();
    search("");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Please enter Name or Symbol"));
    EXPECT_EQ(search("qqq"), "qqq Returned No Results");

    EXPECT_EQ(search(" "), "Showing 1 - 20 from 204 Results");
    const QStringList firstPage = gridRows(window, "ListView1");
    EXPECT_THAT(firstPage.value(0), testing::AllOf(Has(u"ACME|ACME "), Has(u"|NYSE|Stock|No")));
    EXPECT_THAT(paging(), ElementsAre("CommandNext50"));
    EXPECT_EQ(press("CommandNext50"), "Showing 21 - 40 from 204 Results");
    EXPECT_NE(gridRows(window, "ListView1"), firstPage);
    press("CommandPrevious50");
    EXPECT_EQ(gridRows(window, "ListView1"), firstPage);

    chooseEntry(window, "Combo4", "Other World Markets");
    EXPECT_EQ(search("acme"), "Showing 6 results ");
    EXPECT_THAT(cellsOf(window, 0),
                ElementsAre("ACME", "ACME.L", "ACME.MI", "ACME.NZ", "ACME.OL", "ACME.SI"));
    EXPECT_THAT(paging(), IsEmpty());
    clickRow(window, "ListView1", 3);
    EXPECT_THAT(enabledAmong(window, infoButtons), ElementsAre("cmdNews", "cmdResearch"));
    clickRow(window, "ListView1", 0, Qt::ControlModifier);
    EXPECT_THAT(enabledAmong(window, infoButtons), IsEmpty());
}

TEST_F(SearchWindowTest, ASearchCorrectsWhatIsStored)
{
    services().symbols.add({"ACME", "Old name", 95, "Fund"});
    QWidget &window = openSearch();
    click(window, "Check1");
    search("acme");
    EXPECT_THAT(gridRows(window, "ListView1"),
                ElementsAre(Has(u"|NYSE|Fund|Yes(Name corrected)(Market corrected)")));
    EXPECT_THAT(column("SELECT Market || TypeYahoo || NaamYahoo FROM query1 WHERE CodeYahoo = 'ACME'"),
                ElementsAre(Has(u"NYSEFundAcme ")));
}

TEST_F(SearchWindowTest, TypeAndMarketRuleEachOther)
{
    QWidget &window = openSearch();
    chooseEntry(window, "Combo1", "Currencies");
    EXPECT_EQ(textOf(window, "Label1"), "Symbol (only US symbols):");
    EXPECT_FALSE(child(window, "Option4").isEnabled());

    chooseEntry(window, "Combo4", "Amsterdam");
    EXPECT_EQ(textOf(window, "Combo1") + textOf(window, "Combo4"), "StocksAmsterdam");
    EXPECT_TRUE(child(window, "Option4").isEnabled());
    chooseEntry(window, "Combo1", "Stocks");
    EXPECT_EQ(textOf(window, "Combo4"), "USA/Canada");
}

TEST_F(SearchWindowTest, ResultsGoIntoTheDatabaseAndIntoLists)
{
    const SymbolList all = addAsciiList("All");
    const SymbolList some = addAsciiList("Some");
    QWidget &window = openSearch();
    chooseEntry(window, "Combo4", "Amsterdam");
    EXPECT_EQ(search("ze"), "Showing 10 results ");
    click(window, "CommandAddSelected");
    choose(window, "menuBrowseraddselected");
    willChooseList(0);
    click(window, "cmdAddAlltoList");

    EXPECT_THAT(prompts.takeTexts(), ElementsAre("1 Symbols added to Database", "0 Symbols added to Database",
                                                 "9 Symbols added to Database"));
    EXPECT_EQ(membersOf(all).size(), 10);
    EXPECT_THAT(gridRows(window, "ListView1"), testing::Each(Has(u"|Amsterdam|Stock|Yes")));

    click(window, "Option4");
    EXPECT_EQ(caption(), "Results");
    EXPECT_EQ(search("zel?"), "Showing 1 - 1 of 1");
    EXPECT_FALSE(child<QAction>(window, "menuBrowseraddselected").isVisible());
    choose(window, "mnuAddalltoDatabase");
    willChooseList(1);
    choose(window, "mnuAddAlltoList");
    EXPECT_THAT(membersOf(some), ElementsAre("ZELA.AS"));
}

TEST_F(SearchWindowTest, AnIndexsComponentsFillAList)
{
    const SymbolList list = addAsciiList("List", {"^AEX"});
    QByteArray file = "^AEX,Index,AMS\n";
    for (const QString &code : numberedCodes(20))
        file += code.toLatin1() + ",Name,AMS\n";
    service.serve("/update/aex.csv", file);
    QWidget &indices = showComponents("^AEX");

    EXPECT_EQ(caption(), "Showing 1 - 20");
    EXPECT_EQ(idleWindow().windowTitle(), "^AEX - Components");
    EXPECT_FALSE(child(idleWindow(), "Text1").isVisible());
    // The maker's file is the whole list.
    EXPECT_THAT(paging(), IsEmpty());
    willChooseList();
    press("cmdAddAlltoList");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("20 Symbols added to Database"));
    EXPECT_EQ(membersOf(list).size(), 21);

    click(indices, "cmdComponents");
    EXPECT_EQ(caption(), "Showing 1 - 20");
}

TEST_F(SearchWindowTest, AnIndexIsPagedAsItsSourcePagesItUntilTheSourceStartsOver)
{
    // The source sends the 204 components of any index that the maker has no file of, 50 at a time.
    addAsciiList("List", {"^GSPC", "^IXIC"});
    showComponents("^GSPC");
    const std::pair<QString, QStringList> pages[] = {
        {"1 - 50", {"CommandNext50"}},
        {"51 - 100", {"CommandPrevious50", "CommandNext50"}},
        {"101 - 150", {"CommandPrevious50", "CommandNext50"}},
        {"151 - 200", {"CommandPrevious50", "CommandNext50"}},
        {"201 - 204", {"CommandPrevious50"}},
    };
    QStringList listed;
    for (const auto &[range, buttons] : pages) {
        if (!listed.isEmpty())
            press("CommandNext50");
        EXPECT_EQ(caption(), "Showing " + range);
        EXPECT_EQ(paging(), buttons);
        listed += cellsOf(idleWindow(), 0);
    }
    EXPECT_EQ(QSet(listed.begin(), listed.end()).size(), 204);
    EXPECT_EQ(listed.size(), 204);
    EXPECT_EQ(press("CommandPrevious50"), "Showing 151 - 200");

    service.route("/d/quotes", [&market = service.market()](const standin::Request &) {
        return standin::namesAndExchanges(market, numberedCodes(50));
    });
    showComponents("^IXIC");
    EXPECT_EQ(caption(), "Showing 1 - 50");
    EXPECT_EQ(press("CommandNext50"), "Showing 51 - 50");
    EXPECT_THAT(paging(), ElementsAre("CommandPrevious50"));
}

TEST_F(SearchWindowTest, AMarketListingOfAnyLengthLeavesNoTraceInLaterSearches)
{
    service.serve("/update/market/AMEX.txt",
                  (numberedCodes(5100).join(",Name,AMEX\n") + ",Name,AMEX").toLatin1());
    chooseEntry(openSearch(), "Combo4", "Paris");
    await(symbolWindows().listMarket("Nowhere", {}));
    EXPECT_EQ(caption(), "No Results");
    await(symbolWindows().listMarket("AMEX", {}));
    EXPECT_EQ(press("CommandAddAll"), "Showing 5100 results ");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("5100 Symbols added to Database"));

    click(idleWindow(), "Command33");
    openSearch();
    EXPECT_EQ(search("acme"), "Showing 1 results ");
}

TEST_F(SearchWindowTest, AStalledSearchEndsAtAStopOrWhenItsWindowCloses)
{
    service.fail("update", standin::Fault::Stall);
    std::stop_source cancel;
    Task<> stopped = symbolWindows().listMarket("NYSE", cancel.get_token());
    cancel.request_stop();
    await(std::move(stopped));

    Task<> closed = symbolWindows().listMarket("NYSE", {});
    click(waitForWindow("browser"), "Command33");
    await(std::move(closed));
    EXPECT_FALSE(shownWindow("browser"));
}

TEST_F(SearchWindowTest, AMissingHostIsNamed)
{
    moreDeployment = "lookup=\n";
    openSearch();
    EXPECT_EQ(search("acme"), "acme Returned No Results");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"\"lookup\"")));
}

} // namespace tarvello::test
