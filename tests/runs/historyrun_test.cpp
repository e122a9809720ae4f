#include "metastock/securitywriter.h"
#include "runs/historyrun.h"
#include "support/peers.h"
#include "support/servicestest.h"
#include "writers/workbookfiles.h"

namespace tarvello::test {

using standin::Fault;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using Mode = HistoryOptions::Mode;
using namespace std::chrono_literals;

class HistoryRunTest : public ServicesTest
{
protected:
    HistoryRun::Result download(const HistoryOptions &options)
    {
        HistoryRun run(services(), catalog, stop.get_token());
        return await(run.download(services().lists.lists(ListStore::Filter::All), options));
    }

    void add(ExportFormat format, const QString &extension, const QStringList &codes,
             bool openInterest = false)
    {
        addList(services(), "List", {format, folder, extension, openInterest}, codes);
    }

    QStringList rows(const QByteArray &condition)
    {
        return column("SELECT ticker || ' ' || startdatum || ' ' || einddatum FROM history WHERE "
                      + condition);
    }

    const QString folder = installation.makeFolder("quotes");
    const HistoryOptions week{.dates = {{2010, 1, 4}, {2010, 1, 8}}};
    const QByteArray header = "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>";
    WriterCatalog catalog;
    std::stop_source stop;
};

TEST_F(HistoryRunTest, WritesEachLayoutAndTodaysQuoteOnlyIntoTheSymbolsOwnFiles)
{
    service.serve("/table.csv", "Date,Open,High,Low,Close,Volume,Adj Close\n2026-06-12,1,3,0,2.5,100,1.25\n");
    service.serve("/d/quotes.csv", R"("A.L","6/15/2026","4:00pm",0,8,6,7.5,300,"LSE","Other")"
                                   "\r\n");
    services().symbols.add({"A.L", "Abc", indicesMarketId, "Stock"});
    services().settings.exportKbf = true;
    services().settings.kbfFolder = folder;
    add(ExportFormat::PrnPerSymbol, ".PRN", {"A.L"});
    add(ExportFormat::AdvancedGet, ".GET", {"A.L"});
    add(ExportFormat::Ascii, ".TXT", {"A.L"});
    for (const auto format : {ExportFormat::Vision2000, ExportFormat::Vikingen, ExportFormat::EasyCharts})
        add(format, {}, {"A.L"});
    add(ExportFormat::PrnAllSymbols, ".PRN", {"A.L"}, true);
    files::create(folder + "a_l.txt", {});

    EXPECT_FALSE(download({.dates = {{2026, 6, 12}, clock.today()}}).missingAfterRetry);

    const std::pair<QString, QByteArrayList> expected[] = {
        {"A_L.PRN", {"A_L,D,260612,.5,1.5,1.25,1.25,200,1", "A_L,D,260615,7.5,8,6,7.5,300,1"}},
        {"A_L.GET", {"06/12/26,.5,1.5,1.25,1.25,200,0", "06/15/26,7.5,8,6,7.5,300,0"}},
        {"a_l.txt", {"20260612,.5,1.5,1.25,1.25,200", "20260615,7.5,8,6,7.5,300"}},
        {"history-1.vsn", {"0|8|precq", "7|TVL|A.L|Abc||20260612|.5000|1.5000|1.2500|1.2500|200"}},
        {"H-1.txt", {"%I2", "+A_L,Abc", "#20260612", "A_L,1.5000,1.2500,1.2500,200,,.5000"}},
        {"EZYHistory-1", {"AL,20260612,.5000,1.5000,1.2500,1.2500,200"}},
        {"History-1.PRN", {header, "A.L,20260612,.5,1.5,1.25,1.25,200,0"}},
    };
    for (const auto &[name, lines] : expected)
        EXPECT_EQ(files::read(folder + name), crlfLines(lines));
    EXPECT_EQ(files::read(folder + "A_L.kbf").size(), 2 * 14);
    EXPECT_EQ(files::read(services().folder.file("ami2.txt")),
              crlfLines({header, R"("A.L","Abc",1.2500,"06/12/2026","",0.00,.5000,1.5000,1.2500,200)"}));
}

TEST_F(HistoryRunTest, TodaysQuoteOfASymbolWhoseHistoryFailedIsStoredOnceInEveryFormat)
{
    MetaStockServices metaStock(services());
    ASSERT_TRUE(metaStock.vestrum.registerVestrum());
    SecurityWriter::addTo(catalog, metaStock);
    service.route("/table.csv", [](const standin::Request &request) {
        return request.value("s").compare("NFOUND1", Qt::CaseInsensitive) == 0
                   ? standin::Reply::page("404 Not Found", 404)
                   : standin::Reply{.body = "Date,Open,High,Low,Close,Volume\n2026-06-12,1,1,1,1,1\n"};
    });
    services().settings.exportKbf = true;
    services().settings.kbfFolder = installation.makeFolder("KBF");
    // The days of NFOUND1 that each format stored
    const std::pair<ExportTarget, std::function<qsizetype(const QString &folder)>> formats[] = {
        {{.format = ExportFormat::Excel},
         [](const QString &folder) {
             qsizetype count = 0;
             for (const QString &name : filesIn(folder))
                 count += rowsOf(folder + name).filter(QRegularExpression("^NFOUND1\\|")).size();
             return count;
         }},
        {{ExportFormat::Ascii, {}, ".ASC"},
         [](const QString &folder) { return files::read(folder + "NFOUND1.ASC").count("\r\n"); }},
        {{ExportFormat::PrnPerSymbol, {}, ".PRN"},
         [](const QString &folder) { return files::read(folder + "NFOUND1.PRN").count("\r\n"); }},
        {{ExportFormat::AdvancedGet, {}, ".GET"},
         [](const QString &folder) { return files::read(folder + "NFOUND1.GET").count("\r\n"); }},
        {{.format = ExportFormat::MetastockEod},
         [&metaStock](const QString &folder) {
             const auto library = metaStock.vestrum.library().openFolder(folder);
             for (const metastock::Security &security : library->securities()) {
                 if (security.symbol == "NFOUND1")
                     return library->loadData(security).size();
             }
             return qsizetype(0);
         }},
    };
    QStringList folders;
    for (const auto &[target, storedDays] : formats) {
        ExportTarget each = target;
        each.folder = folders.emplaceBack(installation.makeFolder(exportFormatName(target.format)));
        addList(services(), exportFormatName(target.format), each, {"NFOUND1", "PLAIN1"});
    }

    // The retry of the run, and then the download of what it left missing, find the same
    HistoryRun run(services(), catalog, stop.get_token());
    EXPECT_TRUE(await(run.download(services().lists.lists(ListStore::Filter::All),
                                   {.dates = {{2026, 6, 12}, clock.today()}}))
                    .missingAfterRetry);
    HistoryRun missing(services(), catalog, stop.get_token());
    EXPECT_TRUE(await(missing.downloadMissing(&run)).missingAfterRetry);

    for (qsizetype index = 0; index < folders.size(); ++index) {
        SCOPED_TRACE(folders.at(index).toStdString());
        EXPECT_EQ(formats[index].second(folders.at(index)), 1);
    }
    EXPECT_EQ(files::read(services().settings.kbfFolder + "NFOUND1.kbf").size(), 14);
}

TEST_F(HistoryRunTest, TodaysQuoteOfEverySymbolComesFromTheHostOfTheRegion)
{
    add(ExportFormat::Ascii, ".ASC", {"ABN.AS", "VOLV.ST"});
    services().settings.quoteRegion = "EU";

    download({.dates = {{2026, 6, 11}, clock.today()}});

    EXPECT_THAT(service.requests("/d/quotes.csv"),
                ElementsAre(Has(u"csv_uk /d/quotes.csv?s=ABN.AS+"), Has(u"csv_uk /d/quotes.csv?s=VOLV.ST+")));
    EXPECT_THAT(service.requests("own.asp"), IsEmpty());
    EXPECT_TRUE(files::read(folder + "ABN_AS.ASC").contains("\r\n20260615,"));
}

TEST_F(HistoryRunTest, AnAnswerCutShortIsAFailedDownloadThatIsAskedForAgainAndReported)
{
    enableLog();
    services().settings.adjustSplits = true;
    // The adjusted close of the 5th has lost its ".5".
    const QByteArray whole = "Date,Open,High,Low,Close,Volume,Adj Close\n2010-01-06,21,21,21,21,5,10.5\n"
                             "2010-01-05,21,21,21,21,5,10.5\n";
    service.serve("/table.csv", whole.chopped(4));
    add(ExportFormat::Ascii, ".ASC", {"A"});

    EXPECT_TRUE(download(week).missingAfterRetry);

    EXPECT_THAT(filesIn(folder), IsEmpty());
    EXPECT_THAT(rows("nietgelukt"), ElementsAre("A 2010-01-04 2010-01-08"));
    EXPECT_THAT(rows("gelukt"), IsEmpty());
    EXPECT_EQ(service.requests("/table.csv").size(), 2 * services().settings.requestAttempts);
    EXPECT_THAT(logText(), Has("cut short a: 2010-01-05,21,21,21,21,5,1\r"));

    service.route("/table.csv", [&, asked = 0](const standin::Request &) mutable {
        return standin::Reply{.body = ++asked == 1 ? whole.chopped(4) : whole};
    });
    EXPECT_FALSE(download(week).missingAfterRetry);
    EXPECT_EQ(files::read(folder + "A.ASC"),
              crlfLines({"20100105,10.5,10.5,10.5,10.5,10", "20100106,10.5,10.5,10.5,10.5,10"}));
}

TEST_F(HistoryRunTest, TheOldestDaysThatAnAnswerWithoutALengthLostCountAsDownloadedOnceTheRetryHasThem)
{
    add(ExportFormat::Ascii, ".ASC", {"A"});
    service.fail("s=a&", Fault::LoseLastLine, 1);

    EXPECT_FALSE(download(week).missingAfterRetry);

    EXPECT_THAT(service.requests("s=a&").last(), Has(u"&a=0&b=4&c=2010&d=0&e=4&f=2010"));
    EXPECT_THAT(rows("gelukt"), ElementsAre("A 2010-01-04 2010-01-08"));
}

TEST_F(HistoryRunTest, ExaminingStartsEachSymbolAtItsOwnLastDayOrElseAtItsFirst)
{
    services().settings.noCurrentQuotes = true;
    add(ExportFormat::AdvancedGet, ".TXT", {"A", "B.AS", "C"});
    files::create(folder + "a.txt", "12/31/99,1\r\n06/10/26,1\r\n\r\n");
    files::create(folder + "C.TXT", "12/31/99,1\r\n");

    download({.mode = Mode::FromLastStored});

    const QString first = standin::MadeUpMarket::firstDayOf("B.AS").toString(Qt::ISODate);
    EXPECT_THAT(rows("gelukt"), ElementsAre("A 2026-06-10 2026-06-15", "B.AS " + first + " 2026-06-15",
                                            "C 1999-12-31 2026-06-15"));
    EXPECT_THAT(service.requests("quotes.csv"), IsEmpty());
}

TEST_F(HistoryRunTest, ARetriedSymbolWithoutAFirstDateStartsAtTheOneFoundThen)
{
    add(ExportFormat::Ascii, ".ASC", {"GONE", "SPLT"});
    service.market().delist("GONE");
    service.fail("/q/hp?s=SPLT", Fault::ErrorStatus, 2);

    EXPECT_TRUE(download({.mode = Mode::AllData}).missingAfterRetry);

    const HistoryDay first =
        HistoryDay::of(standin::MadeUpMarket::quoteOf("SPLT", standin::MadeUpMarket::firstDayOf("SPLT")));
    const QByteArrayList fields = files::read(folder + "SPLT.ASC").split('\r').first().split(',');
    EXPECT_EQ(QDate::fromString(QString::fromLatin1(fields.first()), u"yyyyMMdd"), first.date);
    EXPECT_NEAR(fields.at(4).toDouble(), first.close.toByteArray().toDouble(), 0.00011);
    EXPECT_THAT(rows("NOT gelukt"), ElementsAre("GONE 1930-01-01 2026-06-15"));
}

TEST_F(HistoryRunTest, EveryRetriedRowGoesToItsOwnTargetAndNoOther)
{
    add(ExportFormat::PrnAllSymbols, ".ONE", {"A", "B"});
    add(ExportFormat::PrnAllSymbols, ".TWO", {"C"});
    add(ExportFormat::Vision2000, {}, {"D", "E"});
    add(ExportFormat::PrnAllSymbols, ".NONE", {});
    for (const char *match : {"s=b&", "s=c&", "s=e&"})
        service.fail(QString::fromLatin1(match), Fault::ErrorStatus, 1);

    EXPECT_FALSE(download(week).missingAfterRetry);

    EXPECT_THAT(filesIn(folder), ElementsAre("History-1.ONE", "History-1.TWO", "History-2.ONE",
                                             "History-2.TWO", "history-1.vsn"));
    for (const auto &[name, code] : {std::pair{QString("History-1.ONE"), "\nA,"},
                                     {"History-2.ONE", "\nB,"},
                                     {"History-2.TWO", "\nC,"}}) {
        EXPECT_EQ(files::read(folder + name).count(code), 5);
        EXPECT_EQ(files::read(folder + name).count('\n'), 6);
    }
    EXPECT_EQ(files::read(folder + "history-1.vsn").count('\n'), 11);
}

TEST_F(HistoryRunTest, WhatWasNotWrittenIsNeverListedAsDownloaded)
{
    add(ExportFormat::AdvancedGet, ".GET", {"BAD", "GOOD"});
    addList(services(), "Z", {ExportFormat::EasyCharts, folder + "missing", {}}, {"LOST"});
    const QByteArray unreadable = header + "\r\n01/04/10,1\r\n";
    files::create(folder + "BAD.GET", unreadable);

    EXPECT_TRUE(download(week).missingAfterRetry);

    EXPECT_EQ(files::read(folder + "BAD.GET"), unreadable);
    EXPECT_THAT(rows("gelukt"), ElementsAre("GOOD 2010-01-04 2010-01-08"));
    EXPECT_THAT(rows("nietgelukt"), ElementsAre("BAD 2010-01-04 2010-01-08", "LOST 2010-01-04 2010-01-08"));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"BAD.GET"), Has(u"missing")));
}

TEST_F(HistoryRunTest, AStoppedRetryStillKnowsWhatIsMissing)
{
    add(ExportFormat::PrnAllSymbols, ".PRN", {"A", "B"});
    add(ExportFormat::Ascii, ".ASC", {"C"});
    service.fail("table.csv", Fault::ErrorStatus, 3);
    service.fail("s=b&", Fault::Stall);
    HistoryRun run(services(), catalog, stop.get_token());
    auto task = run.download(services().lists.lists(ListStore::Filter::All), week);
    waitUntil([this] { return service.requests("s=b&").size() == 2; });

    stop.request_stop();

    EXPECT_TRUE(await(std::move(task)).missingAfterRetry);
    EXPECT_THAT(column("SELECT ticker FROM history WHERE nietgelukt"), ElementsAre("A", "B", "C"));
    EXPECT_THAT(filesIn(folder), ElementsAre("History-1.PRN"));
}

TEST_F(HistoryRunTest, OutcomesThatAnotherProgramKeptOutAreStoredLaterOrReported)
{
    using Button = Prompts::Button;
    add(ExportFormat::Ascii, ".TXT", {"A"});
    add(ExportFormat::Ascii, ".TXT", {"B"});
    services().database.setBusyWait(100ms);
    std::optional<DatabaseHolder> other;
    service.route("/table.csv", [&](const standin::Request &asked) {
        if (asked.value("s").compare(u"A", Qt::CaseInsensitive) == 0)
            other.emplace(services().database.path(), "IMMEDIATE");
        return standin::Reply{"Date,Open,High,Low,Close,Volume,Adj Close\n2010-01-05,1,3,0,2.5,100,2.5\n"};
    });

    // Let go while the first list's outcome is refused: the second list's store takes both.
    prompts.whileShown = [&](const Prompts::Message &) { other.reset(); };
    prompts.willPress({Button::Ignore});
    EXPECT_THAT(download(week).messages, ElementsAre());
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));
    EXPECT_THAT(rows("gelukt"), ElementsAre("A 2010-01-05 2010-01-05", "B 2010-01-05 2010-01-05"));

    // Held to the end: the run says what it could not store.
    prompts.whileShown = {};
    prompts.willPress({Button::Ignore, Button::Ignore});
    EXPECT_THAT(download(week).messages,
                ElementsAre("The outcome of 2 downloads could not be stored, so the "
                            "report and the download of missing quotes leave them out"));
    EXPECT_EQ(prompts.takeTexts().size(), 2);
    other.reset();
    EXPECT_THAT(rows("gelukt"), ElementsAre());
}

/// A list whose symbols another program kept out, and the user answered Ignore, is not passed over in
/// silence: once they can be read they count as failed downloads, which the retry fetches; until then the run
/// says that they were not downloaded.
TEST_F(HistoryRunTest, AListThatAnotherProgramKeptOutIsRetriedOrReported)
{
    add(ExportFormat::Ascii, ".TXT", {"A"});
    const int held = addList(services(), "Held", {ExportFormat::Ascii, folder, ".TXT"}, {"B", "C"}).id;
    // A different answer for each, as one that repeats the last counts as stale.
    service.route("/table.csv", [](const standin::Request &asked) {
        return standin::Reply{"Date,Open,High,Low,Close,Volume,Adj Close\n2010-01-05,1,3,0,2.5,"
                              + QByteArray::number(asked.value("s").front().unicode()) + ",2.5\n"};
    });
    services().database.setBusyWait(50ms);
    std::optional<HoldingProgram> other;
    for (const bool lettingGo : {true, false}) {
        SCOPED_TRACE(lettingGo ? "letting go" : "holding on");
        HistoryRun run(services(), catalog, stop.get_token());
        QObject::connect(&run, &HistoryRun::listStarted, [&](int id) {
            if (id == held)
                other.emplace(services().database.path(), "EXCLUSIVE");
        });
        prompts.whileShown = [&](const Prompts::Message &) {
            if (lettingGo)
                other.reset();
        };
        const HistoryRun::Result result =
            await(run.download(services().lists.lists(ListStore::Filter::All), week));
        EXPECT_THAT(prompts.takeTexts(), Each(Has(u"Another program holds the database")));
        other.reset();
        if (lettingGo) {
            EXPECT_THAT(result.messages, ElementsAre());
            EXPECT_THAT(rows("gelukt"),
                        testing::UnorderedElementsAre("A 2010-01-05 2010-01-05", "B 2010-01-05 2010-01-05",
                                                      "C 2010-01-05 2010-01-05"));
        } else {
            EXPECT_THAT(result.messages,
                        ElementsAre("The symbols of Held could not be read, so they were not downloaded"));
            EXPECT_THAT(rows("gelukt"), ElementsAre("A 2010-01-05 2010-01-05"));
        }
    }
}

/// Missing quotes that another program keeps out of reach, after the user answered Ignore, are not passed
/// over in silence; their rows stay for a later try.
TEST_F(HistoryRunTest, MissingQuotesThatAnotherProgramKeepsOutAreSaidToBeNotDownloaded)
{
    service.serve("/table.csv", "Date,Open,High,Low,Close,Volume\n2010-01-0");
    add(ExportFormat::Ascii, ".ASC", {"A"});
    ASSERT_TRUE(download(week).missingAfterRetry);
    services().database.setBusyWait(50ms);

    std::optional<DatabaseHolder> other(std::in_place, services().database.path(), "EXCLUSIVE");
    prompts.willPress({Prompts::Button::Ignore});
    HistoryRun run(services(), catalog, stop.get_token());
    const HistoryRun::Result result = await(run.downloadMissing(nullptr));
    other.reset();

    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));
    EXPECT_THAT(result.messages,
                ElementsAre("The missing quotes could not be read, so they were not downloaded"));
    EXPECT_FALSE(result.missingAfterRetry);
    EXPECT_EQ(service.requests("/table.csv").size(), 2 * services().settings.requestAttempts);
    EXPECT_THAT(rows("nietgelukt"), ElementsAre("A 2010-01-04 2010-01-08"));
}

TEST_F(HistoryRunTest, EveryFormatKeepsTheSameLineOfADayAndNoneADayThatWasNotAskedFor)
{
    MetaStockServices metaStock(services());
    ASSERT_TRUE(metaStock.vestrum.registerVestrum());
    SecurityWriter::addTo(catalog, metaStock);
    service.serve("/table.csv",
                  "Date,Open,High,Low,Close,Volume\n2010-01-05,2,2,2,2,1\n2010-01-05,3,3,3,3,1\n"
                  "2010-01-04,1,1,1,1,1\n1990-01-02,4,4,4,4,1\n");
    add(ExportFormat::Ascii, ".ASC", {"A"});
    add(ExportFormat::Vision2000, {}, {"A"});
    addList(services(), "MetaStock", {.format = ExportFormat::MetastockEod, .folder = folder}, {"A"});

    download(week);

    EXPECT_EQ(files::read(folder + "A.ASC"), crlfLines({"20100104,1,1,1,1,1", "20100105,2,2,2,2,1"}));
    EXPECT_EQ(files::read(folder + "history-1.vsn"),
              crlfLines({"0|8|precq", "7|TVUS|A|A Holding||20100104|1.0000|1.0000|1.0000|1.0000|1",
                         "7|TVUS|A|A Holding||20100105|2.0000|2.0000|2.0000|2.0000|1"}));
    const auto library = metaStock.vestrum.library().openFolder(folder);
    QList<float> closes;
    for (const metastock::Bar &bar : library->loadData(library->securities().value(0)))
        closes += bar.close;
    EXPECT_THAT(closes, ElementsAre(1, 2));
    const QString stored = "A 2010-01-04 2010-01-05";
    EXPECT_THAT(rows("gelukt"), ElementsAre(stored, stored, stored));
}

TEST_F(HistoryRunTest, ADayThatTwoDigitsCannotTellFromThisCenturysIsLeftOut)
{
    // Tomorrow is 16 June 2026.
    service.serve("/table.csv",
                  "Date,Open,High,Low,Close,Volume\n1926-06-17,1,1,1,1,1\n1926-06-16,1,1,1,1,1\n");
    add(ExportFormat::PrnPerSymbol, ".PRN", {"OLD"});
    download({.dates = {{1926, 6, 16}, {1926, 6, 17}}});
    EXPECT_EQ(files::read(folder + "OLD.PRN"), "OLD,D,260617,1,1,1,1,1,1\r\n");
}

TEST_F(HistoryRunTest, AMissingHostIsToldOnce)
{
    moreDeployment = "history=\n";
    add(ExportFormat::Ascii, ".ASC", {"A", "B"});
    EXPECT_TRUE(download(week).missingAfterRetry);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Hosts::missingHostMessage(Host::History)));
}

} // namespace tarvello::test
