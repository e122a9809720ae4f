#include "eod/currentquotesrun.h"
#include "support/peers.h"
#include "support/servicestest.h"

#include <QRegularExpression>

namespace tarvello::test {

using namespace std::chrono_literals;
using standin::Fault;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using Problem = RunResults::Problem;

class CurrentQuotesRunTest : public ServicesTest
{
protected:
    SymbolList listOf(const QString &name, const QStringList &codes)
    {
        return addList(services(), name, {ExportFormat::Ascii, installation.makeFolder(name), ".ASC"}, codes);
    }

    QStringList download(const QList<SymbolList> &lists, RunKind kind = RunKind::Manual)
    {
        CurrentQuotesRun run(services(), writers, kind, {});
        return await(run.download(lists));
    }

    /// "role symbols" for each request of quotes.
    QStringList quoteRequests() const
    {
        return service.requests("&f=").replaceInStrings(QRegularExpression(R"(/.*\?s=|\+&f=.*)"), "");
    }

    QStringList reported(Problem problem) { return RunResults(services().database).symbolsWith(problem); }

    WriterCatalog writers;
};

TEST_F(CurrentQuotesRunTest, EachListRetriesOnlyItsOwnMissesAndTheReportCoversThemAll)
{
    for (const QString &code : QStringList{"GONE", "GONE.AS", "GONE.KL"})
        service.market().delist(code);
    const SymbolList first = listOf("first", {"IBM", "GONE", "GONE.KL"});
    const SymbolList second = listOf("second", {"GONE.AS", "ABN.AS"});

    EXPECT_THAT(download({first, second}), IsEmpty());

    EXPECT_THAT(quoteRequests(),
                ElementsAre("csv_main GONE+GONE.KL+IBM", "csv_hk GONE", "csv_it GONE",
                            "quote_server ABN.AS+GONE.AS", "csv_hk GONE.AS", "csv_it GONE.AS"));
    EXPECT_THAT(reported(Problem::NotFound), ElementsAre("GONE", "GONE.AS"));
    EXPECT_THAT(reported(Problem::NotDownloaded), ElementsAre("GONE.KL"));
    EXPECT_THAT(filesIn(second.target.folder), ElementsAre("ABN_AS.ASC"));
}

/// A list whose symbols another program kept out, and the user answered Ignore, is not passed over in
/// silence: its symbols are reported as not downloaded once they can be read, and until then the run says so.
TEST_F(CurrentQuotesRunTest, AListThatAnotherProgramKeptOutIsReported)
{
    const SymbolList first = listOf("first", {"IBM"});
    const SymbolList held = listOf("held", {"MSFT", "ABN.AS"});
    services().database.setBusyWait(50ms);
    std::optional<HoldingProgram> other;
    for (const bool lettingGo : {true, false}) {
        SCOPED_TRACE(lettingGo ? "letting go" : "holding on");
        CurrentQuotesRun run(services(), writers, RunKind::Manual, {});
        QObject::connect(&run, &CurrentQuotesRun::listStarted, [&](int id) {
            if (id == held.id)
                other.emplace(services().database.path(), "EXCLUSIVE");
        });
        prompts.whileShown = [&](const Prompts::Message &) {
            if (lettingGo)
                other.reset();
        };
        const QStringList messages = await(run.download({first, held}));
        EXPECT_THAT(prompts.takeTexts(), Each(Has(u"Another program holds the database")));
        other.reset();
        EXPECT_THAT(filesIn(held.target.folder), IsEmpty());
        if (lettingGo) {
            EXPECT_THAT(messages, IsEmpty());
            EXPECT_THAT(reported(Problem::NotDownloaded), ElementsAre("ABN.AS", "MSFT"));
        } else {
            EXPECT_THAT(messages,
                        ElementsAre("The symbols of held could not be read, so they were not downloaded"));
        }
    }
    EXPECT_THAT(filesIn(first.target.folder), ElementsAre("IBM.ASC"));
}

/// Beside a writer that lets reads through, the quotes are written after Ignore, but the report's tables are
/// not: the run says what the report lacks, whether the hold began before the run started them afresh or
/// after. A run whose start met the hold starts them afresh once it can, so that they never mix two runs.
TEST_F(CurrentQuotesRunTest, ResultsThatAnotherProgramKeptOutOfTheReportAreToldOfOrStoredLater)
{
    service.market().delist("GONE");
    const SymbolList list = listOf("list", {"IBM", "GONE"});
    services().database.setBusyWait(50ms);
    struct Case
    {
        const char *name;
        bool heldFromTheStart;
        bool lettingGo; ///< while the box is up
        QStringList messages;
        QStringList reportedNotFound;
    };
    for (const Case &row : {
             Case{"held from the start",
                  true,
                  false,
                  {"The outcome of 2 downloads could not be stored, so the report still shows those of the "
                   "previous run"},
                  {"OLD"}},
             Case{"held from the list",
                  false,
                  false,
                  {"The outcome of 1 download could not be stored, so the report leaves them out"},
                  {}},
             Case{"held from the start, letting go", true, true, {}, {"GONE"}},
         }) {
        SCOPED_TRACE(row.name);
        RunResults(services().database).record("OLD", Problem::NotFound);
        std::optional<HoldingProgram> other;
        if (row.heldFromTheStart)
            other.emplace(services().database.path(), "IMMEDIATE");
        CurrentQuotesRun run(services(), writers, RunKind::Manual, {});
        QObject::connect(&run, &CurrentQuotesRun::listStarted, [&](int) {
            if (!other && !row.lettingGo)
                other.emplace(services().database.path(), "IMMEDIATE");
        });
        prompts.whileShown = [&](const Prompts::Message &) {
            if (row.lettingGo)
                other.reset();
        };
        prompts.willPress({Prompts::Button::Ignore});
        QStringList messages;
        {
            const Database::AskingOnce action(services().database);
            messages = await(run.download({list}));
        }
        prompts.whileShown = {};
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));
        other.reset();
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(reported(Problem::NotFound), row.reportedNotFound);
        EXPECT_THAT(filesIn(list.target.folder), ElementsAre("IBM.ASC"));
    }
}

TEST_F(CurrentQuotesRunTest, ASymbolThatGetsItsQuoteLeavesTheReportAlsoFromAnEarlierRun)
{
    RunResults(services().database).record("ABN.AS", Problem::NotFound);
    RunResults(services().database).record("OTHER.PA", Problem::NotFound);
    RunResults(services().database).record("OTHER", Problem::NotFound);
    service.fail("csv_main", Fault::ErrorPage);
    const SymbolList list = listOf("list", {"ABN.AS", "IBM"});

    download({list});

    EXPECT_THAT(filesIn(list.target.folder), ElementsAre("ABN_AS.ASC", "IBM.ASC"));
    EXPECT_THAT(reported(Problem::NotFound), ElementsAre("OTHER.PA"));
    EXPECT_THAT(reported(Problem::NotDownloaded), IsEmpty());
}

TEST_F(CurrentQuotesRunTest, ASymbolWhoseLastRequestFailedIsNeverCalledNotFound)
{
    service.market().delist("GONE");
    service.fail("csv_it", Fault::ErrorStatus);
    download({listOf("list", {"GONE"})});

    EXPECT_THAT(reported(Problem::NotDownloaded), ElementsAre("GONE"));
    EXPECT_THAT(reported(Problem::NotFound), IsEmpty());
}

TEST_F(CurrentQuotesRunTest, TheSymbolsOfACutAnswerAreTriedAgainAndStoreNothingOfIt)
{
    const QByteArray whole = "A,6/15/2026,t,1,3,1,2,100,N,Alpha\r\nB,6/15/2026,t,5,6,4,5,200,N,Beta\r\n"
                             "C,6/15/2026,t,7,8,6,7,300,N,Gamma\r\nD,6/15/2026,t,9,9,9,9,12345,N,Delta\r\n";
    // A runs into B, and the answer breaks off in D's volume.
    const QByteArray cut = "A,6/15/2026,t,1,3,1,2,1B,6/15/2026,t,5,6,4,5,200,N,Beta\r\n"
                           "C,6/15/2026,t,7,8,6,7,300,N,Gamma\r\nD,6/15/2026,t,9,9,9,9,123";
    const auto serveCut = [&](const QString &cutRole) {
        service.route("/d/quotes.csv", [=](const standin::Request &request) {
            return standin::Reply{.body = cutRole.isEmpty() || request.role == cutRole ? cut : whole};
        });
    };
    const SymbolList list = listOf("list", {"A", "B", "C", "D"});

    serveCut({});
    download({list});
    EXPECT_THAT(quoteRequests(), ElementsAre("csv_main A+B+C+D", "csv_hk A+B+D", "csv_it A+B+D"));
    EXPECT_THAT(filesIn(list.target.folder), ElementsAre("C.ASC"));
    EXPECT_THAT(reported(Problem::NotDownloaded), ElementsAre("A", "B", "D"));
    EXPECT_THAT(reported(Problem::NotFound), IsEmpty());

    serveCut("csv_main");
    download({list});
    EXPECT_EQ(files::read(list.target.folder + "A.ASC"), crlfLines({"20260615,1,3,1,2,100"}));
    EXPECT_EQ(files::read(list.target.folder + "D.ASC"), crlfLines({"20260615,9,9,9,9,12345"}));
    EXPECT_THAT(reported(Problem::NotDownloaded), IsEmpty());

    // An answer of one line that lost its line end has no whole line at all.
    service.serve("/d/quotes.csv", "E,6/15/2026,t,1,1,1,1,1,N,Epsilon");
    download({listOf("single", {"E"})});
    EXPECT_THAT(quoteRequests().mid(5), ElementsAre("csv_main E", "csv_hk E", "csv_it E"));
    EXPECT_THAT(reported(Problem::NotDownloaded), ElementsAre("E"));
}

TEST_F(CurrentQuotesRunTest, AListFolderThatIsGoneIsSaidToBeMissing)
{
    const SymbolList list = listOf("list", {"IBM"});
    QDir(list.target.folder).removeRecursively();

    download({list});

    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"The folder does not exist")));
}

TEST_F(CurrentQuotesRunTest, ARejectedQuoteGoesThroughEveryPassIntoTheReport)
{
    service.serve("/d/quotes.csv", "IDLE,6/15/2026,t,0,0,0,2,0,N,Idle\r\n");
    download({listOf("list", {"IDLE"})});

    EXPECT_EQ(quoteRequests().size(), 3);
    EXPECT_THAT(reported(Problem::Rejected), ElementsAre("IDLE"));
    EXPECT_THAT(reported(Problem::NotFound), IsEmpty());
}

TEST_F(CurrentQuotesRunTest, ConversionsAndNamesFollowTheSymbolNotItsPlace)
{
    files::create(services().folder.file("conversion.dat"), "ASKED,STORED\r\n");
    service.serve("/d/quotes.csv", "Z,6/15/2026,t,3,3,3,3,3,N,\r\nASKED,6/15/2026,t,2,2,2,2,2,N,New Name\r\n"
                                   "A,6/15/2026,t,1,1,1,1,1,N,abc holding\r\n");
    const SymbolList list = listOf("list", {"A", "STORED", "Z"});
    services().symbols.changeName("A", "ABC HOLDING NV");
    services().symbols.changeName("Z", "Omega");

    download({list});

    EXPECT_THAT(quoteRequests(), ElementsAre("csv_main A+ASKED+Z"));
    EXPECT_EQ(files::read(list.target.folder + "STORED.ASC"), "20260615,2,2,2,2,2\r\n");
    EXPECT_THAT(column("SELECT naamyahoo FROM query2"), ElementsAre("ABC HOLDING NV", "New Name", "Omega"));
}

TEST_F(CurrentQuotesRunTest, ANameIsCutTo255CharactersBeforeItIsStoredAnywhere)
{
    const QByteArray name(100'000, 'n');
    service.serve("/d/quotes.csv", "A|B,6/15/2026,t,1,1,1,1,1,N," + name + "\r\n");
    const QString folder = installation.makeFolder("vision");
    download({addList(services(), "list", {.format = ExportFormat::Vision2000, .folder = folder}, {"A|B"})});

    EXPECT_THAT(column("SELECT naamyahoo FROM fondsen WHERE codeyahoo = 'A|B'"), ElementsAre(name.left(255)));
    EXPECT_EQ(files::read(folder + "quotes20260615-1.vsn"),
              crlfLines({"0|8|precq", "7|TVUS|AB|" + name.left(255) + "||20260615|1|1|1|1|1"}));
}

TEST_F(CurrentQuotesRunTest, AChangedTickerTakesItsFileAlongInEveryListOfTheRun)
{
    service.market().delist("OLD", "NEW");
    const QList lists{listOf("first", {"OLD"}), listOf("second", {"OLD"})};
    for (const SymbolList &list : lists)
        files::create(list.target.folder + "OLD.ASC", "19990104,1\r\n");

    download(lists);

    for (const SymbolList &list : lists) {
        EXPECT_THAT(filesIn(list.target.folder), ElementsAre("NEW.ASC"));
        EXPECT_THAT(files::read(list.target.folder + "NEW.ASC"), Has("19990104,1\r\n20260615,"));
    }
}

TEST_F(CurrentQuotesRunTest, LongListsGoInBatchesOf120)
{
    const SymbolList list = listOf("list", numberedCodes(121));
    download({list});
    EXPECT_EQ(quoteRequests().size(), 2);
    EXPECT_EQ(filesIn(list.target.folder).size(), 121);
}

TEST_F(CurrentQuotesRunTest, WithoutHostsTheUserIsToldOnceWhichLineToFillIn)
{
    moreDeployment = "csv_main=\ncsv_hk=\ncsv_it=\nupdate=\n";
    download({listOf("list", {"IBM"})});
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"\"csv_main\"")));
    EXPECT_THAT(reported(Problem::NotDownloaded), ElementsAre("IBM"));
}

TEST_F(CurrentQuotesRunTest, AScheduledRunAsksNothingRecordsNothingAndTellsWhatItMissed)
{
    service.market().delist("OLD", "NEW");
    const SymbolList list = listOf("list", {"IBM", "OLD"});
    files::deleteFolderTree(list.target.folder);

    EXPECT_THAT(download({list}, RunKind::Scheduled),
                ElementsAre(Has(list.target.folder), "Not downloaded: IBM OLD"));

    EXPECT_EQ(quoteRequests().size(), 3);
    EXPECT_THAT(
        column(
            "SELECT * FROM vervallen UNION SELECT * FROM nietgelukt UNION SELECT oldticker FROM newtickers"),
        IsEmpty());
}

TEST_F(CurrentQuotesRunTest, AFirstRunStoppedBeforeTheVersionCheckLeavesItToTheNext)
{
    service.serve("/update/proversion.txt", "2");
    const SymbolList list = listOf("list", {"IBM"});
    {
        std::stop_source stop;
        CurrentQuotesRun run(services(), writers, RunKind::Manual, stop.get_token());
        QObject::connect(&run, &CurrentQuotesRun::phaseChanged, [&stop](const QString &phase) {
            if (phase == u"Loading symbol information")
                stop.request_stop();
        });
        await(run.download({list}));
    }
    EXPECT_FALSE(prompts.hasMessages());

    prompts.willPress({Prompts::Button::No});
    download({list});
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("There is a new version of Tarvello Pro\nDownload now?"));
}

TEST_F(CurrentQuotesRunTest, ARunWaitsForTheOneThatIsWriting)
{
    RunGate::Turn other = await(services().runGate.enter({}));
    const SymbolList list = listOf("list", {"IBM"});
    CurrentQuotesRun run(services(), writers, RunKind::Manual, {});
    await(services().symbolTables.loadConversionTable({}));
    await(services().versionCheck.checkVersionOnce({}));

    auto waiting = run.download({list});
    settle();
    EXPECT_FALSE(files::fileExists(services().folder.file("ami1.txt")));

    other.reset();
    await(std::move(waiting));
    EXPECT_THAT(filesIn(list.target.folder), ElementsAre("IBM.ASC"));
}

} // namespace tarvello::test
