#include "support/servicestest.h"

namespace tarvello::test {

using testing::ElementsAre;
using SymbolTablesTest = ServicesTest;

TEST_F(SymbolTablesTest, NewerTablesAreFetchedOnceAndTheFirstLineWins)
{
    service.serve("/update/cvnumber.txt", " 8");
    service.serve("/update/conversion.txt", "ABC,DEF,GHI\r\nABC\r\nABC,DEF\r\nABC,XYZ\n");
    service.serve("/update/symbolnumber.txt", "1");
    service.serve("/update/symbols.txt", "ibm,19620102\r\n");
    SymbolTables &tables = services().symbolTables;

    await(tables.loadConversionTable({}));
    await(tables.loadConversionTable({}));

    EXPECT_EQ(service.requests().size(), 4);
    EXPECT_EQ(tables.convertSymbol("abc"), "DEF");
    EXPECT_EQ(tables.convertSymbolBack("XYZ"), "ABC");
    EXPECT_EQ(tables.convertSymbol("Other"), "Other");
    EXPECT_EQ(tables.symbolsLookup("IBM"), QDate(1962, 1, 2));
    EXPECT_THAT(column("SELECT H10 || H9 FROM globaal"), ElementsAre("81"));
}

TEST_F(SymbolTablesTest, AFailedDownloadKeepsTheOldTableAndItsVersion)
{
    files::create(services().folder.file("conversion.dat"), "ABC,DEF\r\n");
    service.serve("/update/cvnumber.txt", "8");
    service.serve("/update/conversion.txt", "ABC,NEW\r\n");
    for (const auto fault : {standin::Fault::CutShort, standin::Fault::ErrorPage}) {
        service.heal();
        service.fail("conversion.txt", fault);
        SymbolTables tables(services().folder, services().http, services().database, services().settings);

        await(tables.loadConversionTable({}));

        EXPECT_EQ(tables.convertSymbol("ABC"), "DEF");
        EXPECT_THAT(column("SELECT H10 FROM globaal"), ElementsAre("0"));
    }
}

} // namespace tarvello::test
