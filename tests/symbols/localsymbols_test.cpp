#include "symbols/localsearch.h"
#include "symbols/symbolimport.h"
#include "symbolstest.h"

namespace tarvello::test {

using LocalSymbols = SymbolsTest;

TEST(InfoPages, EachRegionHasItsOwnAddresses)
{
    using enum InfoPage;
    const std::tuple<InfoPage, QString, std::optional<Address>> cases[] = {
        {Profile, "a&b", Address{Host::PageMain, "/q/pr?s=a%26b"}},
        {Profile, "bp.l", Address{Host::NewsUk, "/p/b/bp.l.html"}},
        {Profile, "a.max", Address{Host::NewsAu, "/financenews/profile_detail.html?ticker=A.MAX"}},
        {Profile, "bhp.ax", Address{Host::QuoteServer, "/k2010a/profile.asp?s=bhp.ax"}},
        {News, "bp.l", Address{Host::FinanceUk, "/q?d=t&p=&q=n&s=bp.l&m=ST"}},
        {News, "5.hk", Address{Host::PageMain, "/q/h?s=5.hk"}},
        {News, "FDX", Address{Host::QuoteServer, "/k2010a/news.asp?s=FDX"}},
        {Research, "5.hk", Address{Host::ResearchAsia, "/z/a/5/5.hk.html"}},
        {Research, "bp.l", Address{Host::FinanceUk, "/q/ae?s=bp.l"}},
        {Options, "abn.as", Address{Host::PageMain, "/q/op?s=abn.as"}},
        {Research, " ", std::nullopt},
    };
    for (const auto &[page, symbol, expected] : cases)
        EXPECT_TRUE(infoPageAddress(page, symbol) == expected) << symbol.toStdString();
}

TEST(SymbolFile, TakesTheStartOfEachLine)
{
    EXPECT_THAT(parseSymbolFile("ibm,Big Blue\r\n  a.l \n   \r,x\r\n\r\nabcdefghijklmnopqrstu,v\nibm"),
                ElementsAre("IBM", "A.L", ",X", "ABCDEFGHIJKLMNOPQRST", "IBM"));
}

TEST_F(LocalSymbols, TheSearchTakesEveryCharacterAsTypedExceptItsWildcards)
{
    for (const StoredSymbol &symbol :
         {StoredSymbol{"T", "AT&T", 91, {}}, {"MCD", "McDonald's 5%", 91, {}}, {"EURUSD=X", "Euro", 91, {}}})
        services().symbols.add(symbol);
    const std::tuple<bool, QString, QStringList> cases[] = {
        {false, "at&t", {"T"}}, {false, "d's", {"MCD"}},           {false, "%", {"MCD"}},
        {false, "_", {}},       {false, "e?r*", {"EURUSD=X"}},     {false, "\\", {}},
        {true, "MC*", {}},      {true, "eurusd=x*", {"EURUSD=X"}},
    };
    for (const auto &[exact, text, expected] : cases) {
        QStringList codes;
        for (const ListMember &match :
             (exact ? searchLocalCode : searchLocalNames)(services().database, text))
            codes += match.code;
        EXPECT_EQ(codes, expected) << text.toStdString();
    }
}

TEST_F(LocalSymbols, TheViewOpensPagesAndRemovesSymbolsFromEveryList)
{
    addAsciiList("List", {"B.L", "A.L", "^GSPC"});
    QList<QUrl> pages;
    QObject::connect(&symbolWindows(), &SymbolWindows::pageRequested,
                     [&](const QUrl &page) { pages += page; });
    QWidget &view = open("mnuViewDataBase", "frmMarkets1");
    chooseEntry(view, "Combobox1", "London");
    clickRow(view, "ListView1", 0);
    EXPECT_THAT(enabledAmong(view, infoButtons), ElementsAre("cmdProfile", "cmdNews", "cmdResearch"));
    click(view, "cmdProfile");
    EXPECT_THAT(pages, ElementsAre(services().deployment.hosts.url({Host::NewsUk, "/p/a/a.l.html"})));

    prompts.willPressEnter();
    prompts.willPress({Button::Yes});
    click(view, "cmdRemove");
    click(view, "cmdRemove");
    EXPECT_EQ(prompts.takeTexts().size(), 2);
    EXPECT_EQ(textOf(view, "lblSymbolmarket"), "1");
    EXPECT_THAT(column("SELECT codeyahoo FROM SymbolsPerList ORDER BY 1"), ElementsAre("^GSPC", "B.L"));

    chooseEntry(view, "Combobox1", "Indices");
    clickRow(view, "ListView1", 0);
    EXPECT_THAT(gridRows(view, "ListView1"), testing::Contains("^GSPC|S&P 500|Index"));
    EXPECT_THAT(enabledAmong(view, infoButtons + QStringList{"cmdComponents"}), ElementsAre("cmdComponents"));
}

TEST_F(LocalSymbols, AnImportIsAllOrNothing)
{
    choose(mainWindow(), "menuImport");
    const SymbolList list = addAsciiList("List", {"OLD"});
    QWidget &editor = edit();
    QWidget &window = open("menuImport", "frmImport");
    const auto browseTo = [&](const QByteArray &content) {
        files::replace(folder + "symbols.txt", content);
        prompts.willChoose(folder + "symbols.txt");
        click(window, "Command4");
    };
    click(window, "Command1");
    browseTo(QByteArray(largestSymbolFile + 1, 'x'));
    browseTo({});
    refuseMember("BAD");
    browseTo("lost\nbad");
    click(window, "Command1");
    browseTo(QByteArray("old\nnew").leftJustified(largestSymbolFile, '\n'));
    click(window, "Command1");

    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre("No list to import, first create a list", "First choose a file", "File to big",
                            "Opening file failed", "Importing failed", "2 Symbols Imported"));
    EXPECT_THAT(membersOf(list), ElementsAre("NEW", "OLD"));
    EXPECT_THAT(gridRows(editor, "ListView1"), ElementsAre(Has(u"NYSE|OLD|Old "), "Unknown|NEW|NEW|Unknown"));
}

TEST_F(LocalSymbols, AnExportWritesTheColumnsInTheOrderChosen)
{
    choose(mainWindow(), "menuExport");
    addAsciiList("List", {"^GSPC"});
    QWidget &window = open("menuExport", "frmExport");
    const auto exportAs = [&](const QString &name) {
        prompts.willChoose(folder + name);
        click(window, "Command4");
        waitUntil([&] { return child(window, "Command4").isEnabled(); });
    };
    click(window, "Command1_0");
    click(window, "Command1_2");
    EXPECT_FALSE(child(window, "Command4").isEnabled());
    click(window, "Command1_0");
    click(window, "Command1_0");
    exportAs("out");
    EXPECT_EQ(textOf(window, "StatusBar1_1"), "1 Exported");

    click(window, "Command1_1");
    prompts.willPressEnter();
    exportAs("out");
    exportAs("all.csv");
    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre("No lists to export, first create lists", Has(u"already exists")));
    EXPECT_EQ(files::read(folder + "out.txt"), "S&P 500,Indices\r\n");
    EXPECT_EQ(files::read(folder + "all.csv"), "S&P 500,Indices,^GSPC\r\n");
}

/// Beside every kind of hold, an import waits once and asks once, also where a reader keeps out its COMMIT,
/// and Retry imports once the other program has let go.
TEST_F(LocalSymbols, AnImportBesideAnotherProgramAsksOnceAndImportsOnRetry)
{
    const SymbolList list = addAsciiList("List");
    QWidget &window = open("menuImport", "frmImport");
    files::replace(folder + "symbols.txt", "one\ntwo\n");
    prompts.willChoose(folder + "symbols.txt");
    click(window, "Command4");
    for (const QByteArray kind : HoldingProgram::kinds) {
        SCOPED_TRACE(kind.constData());
        services().database.connection().execute("DELETE FROM SymbolsPerList");
        const bool asks = keepsWritersOut(kind);
        EXPECT_EQ(whileHeld(kind, asks ? std::optional(Button::Retry) : std::nullopt,
                            [&] { click(window, "Command1"); }),
                  (asks ? QStringList{"held"} : QStringList()) + QStringList{"2 Symbols Imported"});
        EXPECT_THAT(membersOf(list), ElementsAre("ONE", "TWO"));
    }
}

/// Beside every kind of hold, Export waits once and asks once where it cannot read the list: Retry exports
/// once the other program has let go, and Ignore writes no file and says why.
TEST_F(LocalSymbols, AnExportBesideAnotherProgramAsksOnceAndExportsOnRetry)
{
    addAsciiList("List", {"^GSPC"});
    QWidget &window = open("menuExport", "frmExport");
    click(window, "Command1_0");
    const QString file = folder + "out.txt";
    const auto exportList = [&] {
        prompts.willChoose(file);
        click(window, "Command4");
        waitUntil([&] { return child(window, "Command4").isEnabled(); });
    };
    for (const QByteArray kind : HoldingProgram::kinds) {
        SCOPED_TRACE(kind.constData());
        const bool asks = keepsReadersOut(kind);
        const QStringList held = asks ? QStringList{"held"} : QStringList();
        files::remove(file);
        EXPECT_EQ(whileHeld(kind, asks ? std::optional(Button::Retry) : std::nullopt, exportList), held);
        EXPECT_EQ(files::read(file), "^GSPC\r\n");

        files::remove(file);
        EXPECT_EQ(whileHeld(kind, asks ? std::optional(Button::Ignore) : std::nullopt, exportList), held);
        EXPECT_EQ(files::fileExists(file), !asks);
        EXPECT_EQ(textOf(window, "StatusBar1_1"),
                  asks ? "The list could not be read, so it was not exported" : "1 Exported");
    }
}

/// A local search only reads: beside a writer it finds what is stored without a box, and where it cannot
/// read, it asks once, and after Ignore its caption says why the results are empty.
TEST_F(LocalSymbols, ALocalSearchOnlyReadsAndSaysSoWhenItCannot)
{
    services().symbols.add({"ACME", "Acme Corporation", 95, "Stock"});
    services().symbols.add({"ACMF", "Acme Funds", 95, "Fund"});
    services().database.connection().execute("UPDATE fondsen SET typeyahoo = NULL WHERE codeyahoo = 'ACMF'");
    QWidget &window = open("menuTickersearch", "browser");
    click(window, "Option4");
    typeInto(window, "Text1", "acme");
    const auto search = [&] { click(window, "command1"); };
    const auto caption = [&] { return child(window, "Frame2").property("title").toString(); };
    for (const QByteArray kind : HoldingProgram::kinds) {
        SCOPED_TRACE(kind.constData());
        const bool asks = keepsReadersOut(kind);
        const QStringList held = asks ? QStringList{"held"} : QStringList();
        EXPECT_EQ(whileHeld(kind, asks ? std::optional(Button::Retry) : std::nullopt, search), held);
        EXPECT_EQ(gridRows(window, "ListView1").size(), 2);

        EXPECT_EQ(whileHeld(kind, asks ? std::optional(Button::Ignore) : std::nullopt, search), held);
        EXPECT_EQ(gridRows(window, "ListView1").size(), asks ? 0 : 2);
        EXPECT_EQ(caption().startsWith(u"The local database could not be read"), asks)
            << caption().toStdString();
    }
}

} // namespace tarvello::test
