#include "core/forexpairs.h"
#include "core/runresults.h"
#include "core/symbolexport.h"
#include "support/servicestest.h"

namespace tarvello::test {

using testing::ElementsAre;
using testing::IsEmpty;
using TypeCheck = SymbolStore::TypeCheck;

class StoresTest : public ServicesTest
{
protected:
    QStringList memberships() { return column("SELECT listID || codeyahoo FROM SymbolsPerList ORDER BY 1"); }

    ListStore &lists = services().lists;
    SymbolStore &symbols = services().symbols;
};

TEST_F(StoresTest, SavingAListAppliesTheFolderRuleAndTheDefaults)
{
    SymbolList text{.name = "A && B", .target = {ExportFormat::Ascii, "/data", ".ASC", true}};
    SymbolList ticks{.target = {.format = ExportFormat::MetastockIntraday, .folder = "/ms"}};
    SymbolList folderless;
    ASSERT_TRUE(lists.writeData(text, {"O'X", "IBM", "ibm"}) && lists.writeData(ticks, {})
                && lists.writeData(folderless, {}));
    lists.createList("S&&P", {});

    EXPECT_THAT(column("SELECT ifnull(Listname, '') || '|' || folder || '|' || download FROM Lists"),
                ElementsAre("A && B|/data/|0", "|/ms|0", "||0", "S&P||1"));
    EXPECT_THAT(memberships(), ElementsAre("1IBM", "1O'X"));
    EXPECT_EQ(lists.getList(text.id)->target, text.target);
    EXPECT_EQ(lists.getList(text.id)->schedule, Schedule());
    EXPECT_EQ(lists.lists(ListStore::Filter::EndOfDay).size(), 3);
    EXPECT_EQ(lists.lists(ListStore::Filter::Intraday).value(0).id, ticks.id);
}

TEST_F(StoresTest, AFailedSaveOrDeleteChangesNothing)
{
    SymbolList list = addList(services(), "Old", {}, {"IBM"});
    services().database.connection().executeScript(
        "CREATE TRIGGER broken BEFORE INSERT ON SymbolsPerList WHEN NEW.codeyahoo = 'BAD' BEGIN SELECT "
        "RAISE(FAIL, 'x'); END");
    list.name = "New";
    EXPECT_FALSE(lists.writeData(list, {"ACME", "BAD"}));

    services().database.connection().executeScript(
        "CREATE TRIGGER stuck BEFORE DELETE ON SymbolsPerList BEGIN SELECT RAISE(FAIL, 'stuck'); END");
    lists.deleteList(list.id);
    list.id = 99;
    EXPECT_FALSE(lists.writeData(list, {}));

    EXPECT_THAT(column("SELECT Listname FROM Lists"), ElementsAre("Old"));
    EXPECT_THAT(memberships(), ElementsAre("1IBM"));
    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre("Error 3019 (stuck) in procedure deleteList of Class Module clsList",
                            "Database corrupt please choose compact/repair"));
}

TEST_F(StoresTest, ASearchSettlesTheMarket)
{
    for (const auto &[code, given, settled] :
         std::initializer_list<std::array<QString, 3>>{{"^DJI", "NYSE", "Indices"},
                                                       {"EURUSD=X ", "", "Currency"},
                                                       {"2330.TWO", "", "Taiwan OTC"},
                                                       {"BMW.DE", "", "N/A"},
                                                       {"BMW.DE", "XETRA\r", "XETRA"},
                                                       {"IBM", "nyse", "NYSE"}}) {
        const SymbolComparison result =
            symbols.compareAndCorrect({code, "Name", given, "Stock"}, TypeCheck::Compare);
        EXPECT_TRUE(result.notFound);
        EXPECT_THAT(column("SELECT Market FROM markt WHERE id = " + QByteArray::number(result.marketId)),
                    ElementsAre(settled));
    }
    EXPECT_EQ(column("SELECT * FROM newticker").size(), 6);
    EXPECT_FALSE(symbols.find("IBM"));
}

TEST_F(StoresTest, ASearchCorrectsWhatDiffersAndKeepsWhatItDoesNotKnow)
{
    ASSERT_TRUE(symbols.add({"ON.DE", "O'NEIL CORPORATION INC", 91, "Stock"}));
    EXPECT_FALSE(symbols.add({"on.de", "Twin", 91, "Stock"}));
    const auto stored = [&] {
        return column("SELECT naamyahoo || marktid || typeyahoo FROM fondsen WHERE codeyahoo = 'ON.DE'")
            .value(0);
    };

    EXPECT_FALSE(
        symbols.compareAndCorrect({"ON.DE", "O'Neil Corporation", "NYSE", "Stock"}, TypeCheck::Compare)
            .nameChanged);
    EXPECT_EQ(stored(), "O\"NEIL CORPORATION INC91Stock");
    EXPECT_TRUE(symbols.compareAndCorrect({"ON.DE", "Neil Corp.", "", ""}, TypeCheck::Compare).nameChanged);
    EXPECT_EQ(stored(), "Neil Corp.91Stock");
    const auto moved = symbols.compareAndCorrect({"ON.DE", "Neil Corp.", "Milan", "ETF"}, TypeCheck::Compare);
    EXPECT_TRUE(moved.marketChanged && moved.typeChanged && !moved.notFound);
    EXPECT_EQ(stored(), "Neil Corp.76ETF");
}

TEST_F(StoresTest, AChangedTickerTakesItsMembershipsAlongAlsoOntoAStoredCode)
{
    addList(services(), "Old only", {}, {"OLD", "A"});
    addList(services(), "Both", {}, {"OLD", "NEW"});
    symbols.changeTicker("OLD", "NEW");
    symbols.changeTicker("A", "a");

    EXPECT_THAT(memberships(), ElementsAre("1NEW", "1a", "2NEW"));
    EXPECT_FALSE(symbols.find("OLD"));
    EXPECT_EQ(RunResults(services().database).tickerChanges().size(), 2);

    symbols.removeTicker("a");
    symbols.remove("NEW");
    EXPECT_THAT(memberships(), ElementsAre("1a"));
    EXPECT_THAT(lists.members(1), IsEmpty());
}

TEST_F(StoresTest, TheMarketStringHasALineForEachMarket)
{
    services().database.connection().execute("DELETE FROM markt WHERE id NOT IN (58, 93)");
    EXPECT_EQ(symbols.marketString(), "0|8|Brussels\r\n0|8|ASX\r\n");
}

TEST_F(StoresTest, MissingEuronextSymbolsAreKeptOnlyOnRequest)
{
    RunResults results(services().database);
    for (const QString &code : QStringList{"abn.as", "BHP.AX"})
        results.record(code, RunResults::Problem::NotFound);

    results.clearMissing(RunResults::Keep::Euronext);
    EXPECT_THAT(column("SELECT * FROM vervallen"), ElementsAre("abn.as"));
    results.clearMissing(RunResults::Keep::Nothing);
    EXPECT_THAT(column("SELECT * FROM vervallen"), IsEmpty());
}

TEST(ExportTargets, OnlyThoseThatMakeFilesCountAsSelected)
{
    const QList<ExportTarget> fileless{{.format = ExportFormat::Database},
                                       {.format = ExportFormat::MetastockIntraday}};
    EXPECT_FALSE(anyExportSelected(fileless, false));
    EXPECT_TRUE(anyExportSelected(fileless, true));
    EXPECT_TRUE(
        anyExportSelected(fileless + QList<ExportTarget>{{.format = ExportFormat::Amibroker}}, false));
}

TEST_F(StoresTest, OldListFlagsTakeOnlyNumbers)
{
    symbols.addFromMarketFile("^AEX", "Amsterdam's", 89);
    EXPECT_EQ(symbols.setOldListFlag("^aex", 3, true), "Amsterdam's");
    EXPECT_THAT(column("SELECT typeyahoo FROM fondsen WHERE list3"), ElementsAre("Indices"));
    symbols.clearOldList(3);
    EXPECT_THAT(column("SELECT typeyahoo FROM fondsen WHERE list3"), IsEmpty());
    EXPECT_THROW(symbols.clearOldList(-1), Error);
}

TEST_F(StoresTest, ForexPairsAreKeptOnceWithTheirFactor)
{
    ForexPairs pairs(services().database);
    pairs.addSymbol(" eurusd ");
    pairs.addSymbol("GBPUSD");
    pairs.editSymbol("EURUSD", {PriceFactor::Kind::Divide, 2.5});
    pairs.addSymbol("eurusd");
    pairs.deleteSymbol("GBPUSD");
    EXPECT_THAT(pairs.pairs(),
                ElementsAre(testing::FieldsAre("eurusd", PriceFactor{PriceFactor::Kind::Divide, 2.5})));
}

TEST_F(StoresTest, ExportWritesTheChosenColumnsAndSparesTheFileOfAnEmptyList)
{
    using Column = SymbolExport::Column;
    const QString path = installation.folder().file("export.txt");
    QString status;
    const auto exportList = [&](const SymbolList &list) {
        await(SymbolExport(lists, prompts)
                  .run({path,
                        list.id,
                        {Column::Symbol, Column::Name, Column::Market},
                        [&](const QString &text) { status = text; }}));
    };
    const SymbolList list = addList(services(), "Two", {}, {"^DJI", "ABN.AS"});
    symbols.changeName("^DJI", "Stored");
    symbols.changeName("ABN.AS", "ABN AMRO");

    exportList(list);
    exportList(addList(services(), "None", {}, {}));

    EXPECT_EQ(files::read(path), crlfLines({"^DJI,Dow 30 Industrial,Indices", "ABN.AS,ABN AMRO,Amsterdam"}));
    EXPECT_EQ(status, "2 Exported");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("List is empty"));
}

} // namespace tarvello::test
