#include "platform/files.h"
#include "wizard/marketserver.h"
#include "wizard/wizardtest.h"

namespace tarvello::test {

using standin::Fault;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class ConfigurationTest : public WizardTest
{
protected:
    /// "folder below the market's: members" of each of the last run's lists.
    QStringList metastockLists()
    {
        QStringList lines;
        for (const int id : std::as_const(state.markets.first().listIds)) {
            QStringList codes;
            for (const ListMember &member : services().lists.members(id))
                codes += member.code;
            codes.sort();
            lines += services().lists.getList(id)->target.folder.section("Dutch Market", 1) + ": "
                     + codes.join(u' ');
        }
        return lines;
    }

    const MetastockVersion twoAFolder{.folderLimit = 2};
};

TEST_F(ConfigurationTest, OnlyAPlainFolderNameIsTakenFromTheServer)
{
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray(25, 'a'), QString(25, u'a')},
        {"new files", "new files"},
        {QByteArray(26, 'a'), "mark"},
        {"  ", "mark"},
        {"..", "mark"},
        {"a/b", "mark"},
        {"a?b", "mark"},
        {"%2e%2e", "mark"},
        {"a\n", "mark"},
    };
    for (const auto &[body, folder] : cases) {
        service.serve("/mark/location.txt", body);
        EXPECT_EQ(await(MarketServer::findFolder(services().http, {})), folder) << body.constData();
    }

    service.serve("/mark/location.txt", "second");
    service.fail("update /mark", Fault::ErrorPage);
    EXPECT_EQ(await(MarketServer::findFolder(services().http, {})), "second");
}

TEST_F(ConfigurationTest, AFolderThatCannotBeMadeIsNotCountedAsMade)
{
    files::makeFolder(base + "/ASCII");
    files::replace(base + "/ASCII/Dutch Market", "a file in the way");

    configure(ExportFormat::Ascii, {"dum", "brm"});

    EXPECT_THAT(state.foldersMade, ElementsAre(base + "/ASCII/Belgian Market"));
}

TEST_F(ConfigurationTest, AMarketFileBecomesSymbolsAListAndAFolder)
{
    services().symbols.add({"TEAS.L", "My own name", 95, "Stock"});
    service.serve("/markets/ft1.txt", "teas.l,Teas\nshort line\n,No code\n^FTSE,Footsie, the index\n");

    ASSERT_TRUE(configure(ExportFormat::Ascii, {"ft1", "dum"}));

    const QString folder = base + "/ASCII/London FTSE 100 && 250";
    EXPECT_THAT(state.foldersMade, ElementsAre(base + "/ASCII/Dutch Market", folder));
    EXPECT_TRUE(files::folderExists(folder));
    const SymbolList list = services().lists.getList(state.markets.last().listIds.first()).value();
    EXPECT_EQ(list.name, "London FTSE 100 & 250");
    EXPECT_EQ(list.target, (ExportTarget{ExportFormat::Ascii, folder + u'/', ".ASC"}));
    EXPECT_THAT(column("SELECT codeyahoo || '|' || naamyahoo || '|' || typeyahoo FROM query2 WHERE listID = "
                       + QByteArray::number(list.id) + " ORDER BY 1"),
                ElementsAre("TEAS.L|My own name|Stock", "^FTSE|Footsie|Indices"));
    EXPECT_TRUE(services().settingsStore.readFlag("Multiplelists", false));
    EXPECT_EQ(services().settingsStore.readNumber("metaversion", 0), 2000);
}

TEST_F(ConfigurationTest, TheSecondHostIsAskedOnlyForAFileThatDidNotArrive)
{
    service.fail("update /markets/udj.txt", Fault::ErrorStatus);
    service.fail("update /markets/dum.txt", Fault::ErrorPage);

    EXPECT_TRUE(configure(ExportFormat::Amibroker, {"udj", "dum"}));

    EXPECT_THAT(service.requests("update_secondary"), ElementsAre(Has(u"udj.txt")));
    EXPECT_FALSE(state.markets.first().listFailed);
    EXPECT_TRUE(state.markets.last().listFailed);
    EXPECT_THAT(column("SELECT Listname || formatID || folder FROM Lists"),
                ElementsAre("Dow Jones Industrial0"));
    EXPECT_FALSE(services().settingsStore.readFlag("Multiplelists", false));
}

TEST_F(ConfigurationTest, WithNoMarketAtAllTheUserRetriesOrGivesUp)
{
    service.fail("udj.txt", Fault::ErrorPage, 2);
    EXPECT_FALSE(configure(ExportFormat::Ascii, {"udj"}));
    EXPECT_THAT(column("SELECT Listname FROM Lists"), IsEmpty());

    prompts.willPress({Prompts::Button::Retry});
    EXPECT_TRUE(configure(ExportFormat::Ascii, {"udj"}));
    EXPECT_FALSE(state.markets.first().listFailed);
    EXPECT_THAT(prompts.takeTexts(), testing::AllOf(SizeIs(2), testing::Each(Has(u"check your firewall"))));
}

TEST_F(ConfigurationTest, ALargeMarketIsSpreadAndEachSymbolJoinsTheListOfItsFolder)
{
    service.serve("/markets/dum.txt", "A1,a\r\nB1,b\r\na2,a\r\n^I,i\r\nA3,a\r\nB1,again\r\n");

    configure(ExportFormat::MetastockEod, {"dum"}, &twoAFolder);

    EXPECT_THAT(metastockLists(), ElementsAre(": ", "/A0: A1 a2", "/B0: B1", "/00: ^I", "/A1: A3"));
    EXPECT_EQ(openFolder("Dutch Market/A0")->securityCount(), 2);
    EXPECT_TRUE(openFolder("Dutch Market/A1")->symbolExists("A3", metastock::Periodicity::Daily));
    EXPECT_EQ(services().settingsStore.readNumber("metaversion", 0), 2);
}

TEST_F(ConfigurationTest, ASecondRunKeepsEverySecurityWhereItIsAndAddsTheMissing)
{
    service.serve("/markets/dum.txt", "A1,a\r\nB1,b\r\n");
    configure(ExportFormat::MetastockEod, {"dum"}, &twoAFolder);
    const metastock::Bar old{.date = 1999'01'04, .close = 7};
    const metastock::Security security = openFolder("Dutch Market")->securities().first();
    openFolder("Dutch Market")->appendRecord(security, old);

    // Short enough for one folder, but that is full.
    service.serve("/markets/dum.txt", "A1,a\r\nC1,c\r\n");
    configure(ExportFormat::MetastockEod, {"dum"}, &twoAFolder);

    EXPECT_THAT(metastockLists(), ElementsAre(": A1", "/C0: C1"));
    EXPECT_THAT(openFolder("Dutch Market")->securities(), SizeIs(2));
    EXPECT_THAT(openFolder("Dutch Market")->loadData(security), ElementsAre(old));
}

} // namespace tarvello::test
