#include "metastock/securitywriter.h"
#include "platform/files.h"
#include "wizard/historypackages.h"
#include "wizard/wizardtest.h"
#include "writers/amibroker.h"
#include "writers/linelayouts.h"

#include <QDir>

namespace tarvello::test {

using standin::Fault;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using Outcome = HistoryPackages::Outcome;

namespace {

struct RecordingAmiBroker : AmiBroker
{
    Task<bool> import(QString path, std::stop_token) override
    {
        imported += files::read(path);
        co_return isRunning;
    }

    bool isRunning = true;
    QByteArray imported;
};

} // namespace

class HistoryPackagesTest : public WizardTest
{
protected:
    HistoryPackagesTest()
    {
        metaStock->wizardRunning = true;
        SecurityWriter::addTo(writers, *metaStock, SecurityWriter::Reach::IndexedFolders);
    }

    void servePackage(const QString &market, const QByteArray &commands)
    {
        const QByteArray program = "#!/bin/sh\n" + commands + '\n';
        service.serve("/markets/" + market + ".exe", program);
        service.serve("/markets/" + market + ".exe.minisig", key.sign(program, market + ".exe"));
    }

    Outcome load(const std::function<void(HistoryPackages &)> &watch = {})
    {
        HistoryPackages packages(services(), writers, state, stop.get_token());
        if (watch)
            watch(packages);
        return await(packages.load([this](const QString &root) {
            FolderIndex index(services(), metaStock->vestrum);
            await(index.rebuild(root, {}));
            return true;
        }));
    }

    QStringList failedMarkets() const
    {
        QStringList codes;
        for (const ChosenMarket &chosen : state.markets) {
            if (chosen.packageFailed)
                codes += chosen.market->code.toString();
        }
        return codes;
    }

    QList<metastock::Bar> barsOf(const QString &folder, const QString &code)
    {
        const auto reader = openFolder(folder);
        return reader->loadData(reader->findSecurity(code, metastock::Periodicity::Daily).value());
    }

    RecordingAmiBroker amiBroker;
    WriterCatalog writers{&amiBroker};
    std::stop_source stop;
};

TEST_F(HistoryPackagesTest, EachFormatGetsItsOwnLinesInTheStoredSpelling)
{
    service.serve("/markets/dum.txt", "Tulp.AS,Tulip Holding");
    servePackage("dum", R"(printf 'Date,O,H,L,C,V\r\n20120231,1,1,1,1,1\r\n\r\n20120419,1\r\n)"
                        R"(20120420,0,20.5,19.9,20.3,1000,7\r\n' > TULP_AS.ASC)");
    struct Case
    {
        ExportFormat format;
        QString file;
        QByteArrayList lines;
    };
    const Case cases[] = {
        {ExportFormat::Ascii, "ASCII/Dutch Market/Tulp_AS.ASC", {"20120420,0,20.5,19.9,20.3,1000"}},
        {ExportFormat::PrnPerSymbol,
         "Stockguru PRN/Dutch Market/Tulp_AS.PRN",
         {"Tulp_AS,D,120420,0,20.5,19.9,20.3,1000,1"}},
        {ExportFormat::AdvancedGet,
         "Advanced Get/Dutch Market/Tulp_AS.PRN",
         {"04/20/12,0,20.5,19.9,20.3,1000,0"}},
        {ExportFormat::PrnAllSymbols,
         "PRN format/History-1.PRN",
         {stagingHeader, "Tulp.AS,20120420,20.3,20.5,19.9,20.3,1000"}},
        {ExportFormat::EasyCharts, "EasyCharts/EZYHistory-1.PRN", {"TulpAS,120420,20.3,20.5,19.9,20.3,1000"}},
        {ExportFormat::Vision2000,
         "Vision 2000/history-1.vsn",
         {visionHeader, "7|TVAS|Tulp.AS|||20120420|0|20.5|19.9|20.3|1000"}},
        {ExportFormat::Vikingen,
         "Vikingen/H-1.txt",
         {vikingenHeader, "+Tulp_AS,", "#20120420", "Tulp_AS,20.5,19.9,20.3,1000,,0"}},
    };
    for (const auto &[format, file, lines] : cases) {
        configure(format, {"dum"});
        EXPECT_EQ(load(), Outcome::Complete);
        EXPECT_EQ(files::read(base + u'/' + file), crlfLines(lines));
    }
    EXPECT_EQ(amiBroker.imported, "");

    configure(ExportFormat::Amibroker, {"dum"});
    EXPECT_EQ(load(), Outcome::Complete);
    EXPECT_EQ(
        amiBroker.imported,
        crlfLines({stagingHeader, R"("Tulp.AS","",20.3,"04/20/2012","0.00",0.00,20.3,20.5,19.9,1000)"}));
    amiBroker.isRunning = false;
    EXPECT_EQ(load(), Outcome::Incomplete);
}

TEST_F(HistoryPackagesTest, FilesGoByTheNamesThatTheDailyDownloadUses)
{
    service.serve("/markets/udj.txt", "PRNX,First\nA_B,Second Inc.");
    servePackage("udj", "for f in pr1x a_b; do echo 20120420,1,40000,1,1,1 > $f.asc; done");
    Settings &settings = services().settings;
    settings.exportKbf = settings.kbfByName = true;
    settings.kbfFolder = installation.makeFolder("kbf");
    configure(ExportFormat::Ascii, {"udj"});

    EXPECT_EQ(load(), Outcome::Complete);

    EXPECT_THAT(filesIn(state.foldersMade.first()), ElementsAre("A_B.ASC", "PR1X.ASC"));
    EXPECT_THAT(filesIn(settings.kbfFolder), ElementsAre("First.kbf", "SecondInc.kbf"));
    EXPECT_THAT(files::read(settings.kbfFolder + "First.kbf"), SizeIs(14));
}

TEST_F(HistoryPackagesTest, WhatIsAlteredFailsOrCannotBeWrittenIsListedAndTheRestGoesOn)
{
    const QString trace = installation.makeFolder("trace");
    configure(ExportFormat::Ascii, {"udj", "gin", "usp", "aas", "dum"});
    service.serve("/markets/udj.exe", "#!/bin/sh\ntouch '" + trace.toUtf8() + "started'\n");
    servePackage("gin", "pwd > '" + trace.toUtf8() + "folder'; echo 20120420,1,1,1,1,1 > x.asc; exit 3");
    files::deleteFolderTree(base + "/ASCII/S&P 500");
    service.serve("/markets/aas.exe", "");
    service.serve("/markets/aas.exe.minisig", {});
    service.fail("update /markets/dum.exe", Fault::CutShort);

    EXPECT_EQ(load(), Outcome::Incomplete);

    EXPECT_THAT(failedMarkets(), ElementsAre("udj", "gin", "usp", "aas"));
    EXPECT_THAT(filesIn(trace), ElementsAre("folder"));
    const QString packageFolder = QString::fromUtf8(files::read(trace + "folder")).trimmed();
    EXPECT_TRUE(packageFolder.endsWith(u"/gin"));
    EXPECT_FALSE(files::folderExists(packageFolder.chopped(4)));
    EXPECT_THAT(filesIn(base + "/ASCII/International Indices"), IsEmpty());
    EXPECT_THAT(filesIn(base + "/ASCII/Dutch Market"), SizeIs(4));
    EXPECT_THAT(service.requests("date.txt"), IsEmpty());
}

TEST_F(HistoryPackagesTest, WithNoPackageAtAllTheUserRetriesOrGivesUp)
{
    configure(ExportFormat::Ascii, {"udj"});
    service.fail("udj.exe", Fault::ErrorStatus, 4);
    EXPECT_EQ(load(), Outcome::GivenUp);

    prompts.willPress({Prompts::Button::Retry});
    EXPECT_EQ(load(), Outcome::Complete);
    EXPECT_THAT(prompts.takeTexts(),
                testing::AllOf(SizeIs(2), testing::Each("Unable to connect to the internet")));
}

TEST_F(HistoryPackagesTest, WithoutAUsableDateFileThePackagesOwnLastDayCounts)
{
    configure(ExportFormat::Ascii, {"udj"});
    const std::pair<QByteArray, QDate> cases[] = {{"2012/04/20", {2012, 4, 20}},
                                                  {"2012/04/21\n", {2026, 6, 1}},
                                                  {"2012/02/31", {2026, 6, 1}},
                                                  {"", {2026, 6, 1}}};
    for (const auto &[body, date] : cases) {
        service.serve("/markets/date.txt", body);
        EXPECT_EQ(load(), Outcome::Complete);
        EXPECT_EQ(state.packageDate, date);
        EXPECT_EQ(services().settingsStore.readSetting("datum", {}), "2012-04-20");
    }
}

TEST_F(HistoryPackagesTest, AStopEndsTheExportBetweenTwoFilesAndAPackageThatHangs)
{
    configure(ExportFormat::Ascii, {"udj", "dum"});
    servePackage("dum", "sleep 1000");
    const auto stopAt = [this](const QString &text) {
        return [this, text](HistoryPackages &packages) {
            QObject::connect(&packages, &HistoryPackages::detailChanged, [this, text](const QString &shown) {
                if (shown == text)
                    stop.request_stop();
            });
        };
    };

    EXPECT_EQ(load(stopAt("Writing BOLT to ASCII...")), Outcome::Stopped);

    EXPECT_THAT(filesIn(base + "/ASCII/Dow Jones Industrial"), ElementsAre("ACME.ASC", "BOLT.ASC"));
    EXPECT_FALSE(services().runGate.isTaken());
}

TEST_F(HistoryPackagesTest, ALaterRunLeavesNoGapInOldSecuritiesAndFillsNewOnesOfTheSameSymbol)
{
    configure(ExportFormat::MetastockEod, {"udj"});
    const metastock::Bar old{.date = 1999'01'04, .close = 7};
    {
        const auto writer = openFolder("Dow Jones Industrial");
        writer->appendRecord(writer->securities().first(), old);
    }

    configure(ExportFormat::MetastockEod, {"usp"});
    EXPECT_EQ(load(), Outcome::Complete);
    EXPECT_THAT(barsOf("Dow Jones Industrial", "ACME"), ElementsAre(old));
    EXPECT_THAT(barsOf("S&P 500", "ACME"), SizeIs(3));

    configure(ExportFormat::MetastockEod, {"udj"});
    EXPECT_EQ(load(), Outcome::Complete);
    EXPECT_THAT(barsOf("Dow Jones Industrial", "ACME"), ElementsAre(old, testing::_, testing::_, testing::_));
}

TEST_F(HistoryPackagesTest, ASymbolThatGotNoSecurityFailsItsMarket)
{
    service.serve("/markets/udj.txt", "MUCHTOOLONGFORMETASTOCK,Name");
    servePackage("udj", "echo 20120420,1,1,1,1,1 > muchtoolongformetastock.asc");
    configure(ExportFormat::MetastockEod, {"udj"});

    EXPECT_EQ(load(), Outcome::Incomplete);
}

} // namespace tarvello::test
