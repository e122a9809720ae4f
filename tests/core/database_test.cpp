#include "core/exportpresets.h"
#include "support/peers.h"
#include "support/servicestest.h"

#include <future>
#include <latch>
#include <thread>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Not;
using DatabaseTest = ServicesTest;

TEST_F(DatabaseTest, APasswordEncryptsTheFileWhenCompactedAndItsCopies)
{
    moreDeployment = "[database]\npassword=secret\n";
    addList(services(), "Confidential", {}, {"IBM"});
    services().database.compact();
    const QString copy = installation.folder().file("copy.tvl");
    files::create(copy, {});
    {
        sql::Connection connection(copy, "secret");
        services().database.connection().copyInto(connection);
    }

    for (const QString &path : {services().database.path(), copy}) {
        const QByteArray before = files::read(path);
        EXPECT_THAT(before, Not(Has("Confidential")));
        EXPECT_THROW(Database(path, {}), Error);
        EXPECT_THROW(Database(path, "wrong"), Error);
        EXPECT_TRUE(files::read(path) == before);
        EXPECT_THAT(Database(path, "secret").connection().texts("SELECT Listname FROM Lists"),
                    ElementsAre("Confidential"));
    }
}

TEST_F(DatabaseTest, InstallingAgainOverwritesNothing)
{
    moreDeployment = "[database]\npassword=secret\n";
    addList(services(), "Mine", {}, {});
    const QByteArray deployment = files::read(installation.folder().deploymentFile());
    // As a copy that was filled in by hand may be.
    QFile::setPermissions(installation.folder().deploymentFile(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    EXPECT_FALSE(setUpProgramFolder(installation.folder(), defaultDeploymentFile()));

    EXPECT_EQ(files::read(installation.folder().deploymentFile()), deployment);
    EXPECT_FALSE(QFile::permissions(installation.folder().deploymentFile())
                 & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_THAT(column("SELECT Listname FROM Lists"), ElementsAre("Mine"));
}

/// Another program that writes to the database, and lets go of it a moment after it was told to: at once, or
/// when the test calls tell().
class OtherWriter
{
public:
    enum class Start { Told, UntilTold };

    /// `lock` is EXCLUSIVE, which keeps out readers too, or IMMEDIATE.
    OtherWriter(const QString &path, const QByteArray &lock, std::chrono::milliseconds holding = 300ms,
                Start start = Start::Told)
        : m_thread([this, path, lock, holding, told = m_told.get_future()] {
            sql::Connection connection(path, {});
            connection.execute("BEGIN " + lock);
            connection.execute("INSERT INTO markt (Market) VALUES ('Theirs')");
            m_holding.count_down();
            told.wait();
            std::this_thread::sleep_for(holding);
            connection.execute("COMMIT");
        })
    {
        if (start == Start::Told)
            tell();
        m_holding.wait();
    }
    ~OtherWriter()
    {
        tell();
        m_thread.join();
    }
    Q_DISABLE_COPY_MOVE(OtherWriter)

    void tell()
    {
        if (!std::exchange(m_wasTold, true))
            m_told.set_value();
    }

private:
    std::latch m_holding{1};
    std::promise<void> m_told;
    bool m_wasTold = false;
    std::thread m_thread;
};

TEST_F(DatabaseTest, ADatabaseThatAnotherProgramHoldsIsWaitedFor)
{
    const QString path = services().database.path();
    {
        const OtherWriter other(path, "EXCLUSIVE");
        EXPECT_NO_THROW(Database(path, {}));
    }
    {
        const OtherWriter other(path, "IMMEDIATE");
        sql::Connection &connection = services().database.connection();
        // Reads and then writes, the order that fails at once when the engine sees the two waiting for
        // each other.
        sql::Transaction transaction(connection);
        connection.texts("SELECT Market FROM markt");
        connection.execute("INSERT INTO markt (Market) VALUES ('Ours')");
        transaction.commit();
    }
    EXPECT_THAT(column("SELECT Market FROM markt WHERE Market IN ('Theirs', 'Ours') ORDER BY id"),
                ElementsAre("Theirs", "Theirs", "Ours"));
}

TEST_F(DatabaseTest, SettingsAreReadWhileAnotherProgramWrites)
{
    Settings stored;
    stored.rejectZeroVolume = true;
    stored.quoteRegion = "EU";
    storePreferences(services().database, stored);
    const DatabaseHolder other(services().database.path(), "IMMEDIATE");

    Settings loaded;
    initDatabase(services().database, prompts, loaded);
    EXPECT_TRUE(loaded.rejectZeroVolume);
    EXPECT_EQ(loaded.quoteRegion, "EU");
    EXPECT_TRUE(services().settingsStore.readFlag("reject", false));
    services().settingsStore.writeSetting("LandCode", "EU");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre());
}

TEST_F(DatabaseTest, ADatabaseThatStaysHeldIsReportedOnceAndUsedOnRetry)
{
    using Button = Prompts::Button;
    Settings stored;
    stored.rejectZeroVolume = true;
    storePreferences(services().database, stored);
    services().database.setBusyWait(100ms);
    SettingsStore &store = services().settingsStore;
    Settings loaded;
    const std::pair<QByteArray, std::function<void()>> steps[] = {
        {"EXCLUSIVE", [&] { initDatabase(services().database, prompts, loaded); }},
        {"IMMEDIATE", [&] { store.writeSetting("toolbar", "s"); }},
    };
    for (const auto &[lock, step] : steps) {
        DatabaseHolder other(services().database.path(), lock);
        prompts.whileShown = [&other](const Prompts::Message &) { other.letGo(); };
        prompts.willPress({Button::Retry});
        step();
        const auto messages = prompts.takeMessages();
        ASSERT_EQ(messages.size(), 1) << lock.constData();
        EXPECT_EQ(messages[0].title, "Error 3005");
        EXPECT_EQ(messages[0].text, "Another program holds the database " + services().database.path()
                                        + ". Try again once it has finished with it.");
    }
    EXPECT_TRUE(loaded.rejectZeroVolume);
    EXPECT_EQ(store.readSetting("toolbar", "l"), "s");
}

TEST_F(DatabaseTest, ListsAndPresetsThatAnotherProgramKeepsOutAreStoredOnRetry)
{
    ListStore &lists = services().lists;
    SymbolList edited = addList(services(), "Edited", {}, {});
    const int deleted = addList(services(), "Deleted", {}, {}).id;
    int created = 0;
    services().database.setBusyWait(100ms);
    const std::function<void()> steps[] = {
        [&] { EXPECT_TRUE(lists.writeData(edited, {"IBM"})); },
        [&] { created = lists.createList("Created", {}); },
        [&] { lists.deleteList(deleted); },
        [&] { lists.writeDataSchedule(edited.id, {.interval = {1, 0}}); },
        [&] { lists.saveTicks({{edited.id, false}}); },
        [&] { lists.setDownloadScheduled(edited.id, true); },
        [&] { storeExportPresets(services().database, prompts, {ExportPreset::Ascii}, "c:\\data"); },
    };
    for (const auto &step : steps) {
        DatabaseHolder other(services().database.path(), "IMMEDIATE");
        prompts.whileShown = [&other](const Prompts::Message &) { other.letGo(); };
        prompts.willPress({Prompts::Button::Retry});
        step();
        const auto messages = prompts.takeMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].title, "Error 3005");
    }
    EXPECT_THAT(column("SELECT Listname || ' ' || download || schedule || ' ' || interval "
                       "FROM Lists ORDER BY ListID"),
                ElementsAre("Edited 01 01:00", "Created 10 00:00"));
    EXPECT_THAT(column("SELECT codeyahoo FROM SymbolsPerList"), ElementsAre("IBM"));
    EXPECT_NE(created, 0);
    EXPECT_THAT(column("SELECT select1 FROM globaal"), ElementsAre("1"));
}

TEST_F(DatabaseTest, RetryWaitsForAnotherProgramAsTheFirstTryDid)
{
    using Button = Prompts::Button;
    Settings stored;
    stored.rejectZeroVolume = true;
    storePreferences(services().database, stored);
    const int listId = addList(services(), "Scheduled", {}, {}).id;
    services().lists.setDownloadScheduled(listId, true);
    // The other program lets go a while into the second wait, well before its end.
    services().database.setBusyWait(2s);
    Settings loaded;
    const std::pair<QByteArray, std::function<void()>> steps[] = {
        {"EXCLUSIVE", [&] { initDatabase(services().database, prompts, loaded); }},
        {"IMMEDIATE", [&] { services().settingsStore.writeSetting("toolbar", "s"); }},
        {"IMMEDIATE", [&] { services().lists.setDownloadScheduled(listId, false); }},
    };
    for (const auto &[lock, step] : steps) {
        OtherWriter other(services().database.path(), lock, 300ms, OtherWriter::Start::UntilTold);
        prompts.whileShown = [&other](const Prompts::Message &) { other.tell(); };
        prompts.willPress({Button::Retry});
        step();
        EXPECT_EQ(prompts.takeMessages().size(), 1) << lock.constData();
    }
    prompts.whileShown = {};
    EXPECT_TRUE(loaded.rejectZeroVolume);
    EXPECT_EQ(services().settingsStore.readSetting("toolbar", "l"), "s");
    EXPECT_FALSE(services().lists.getList(listId)->scheduled);
}

/// One action of the user's, such as the start, waits for another program once: after the box, its steps that
/// meet the hold go on without waiting, even when others got through meanwhile, as reads beside a writer do.
/// The next action waits for it in full again.
TEST_F(DatabaseTest, AnActionWaitsForAnotherProgramOnceAndThenGoesOnWithoutIt)
{
    Database &database = services().database;
    const auto write = [&database](const QString &market) {
        return [&database, market] {
            database.connection().execute("INSERT INTO markt (Market) VALUES (?)", {market});
        };
    };
    database.setBusyWait(50ms);
    HoldingProgram other(database.path(), "IMMEDIATE");
    {
        const Database::AskingOnce action(database);
        prompts.willPress({Prompts::Button::Ignore});
        EXPECT_EQ(database.attempt(prompts, write("First")), StepResult::Ignored);
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));
        database.connection().texts("SELECT Market FROM markt");

        // Were it to wait again, it would see the other program let go.
        database.setBusyWait(60s);
        other.letGoAfter(300ms);
        EXPECT_EQ(database.attempt(prompts, write("Second")), StepResult::Ignored);
    }
    EXPECT_EQ(database.attempt(prompts, write("Later")), StepResult::Done);
    EXPECT_THAT(column("SELECT Market FROM markt WHERE Market IN ('First', 'Second', 'Later')"),
                ElementsAre("Later"));
}

/// Settings that the start could not read are read before a run, beneath what was changed in them since, as
/// in a Preferences window that showed the defaults. While they cannot be read the run goes on with the
/// defaults after a word, or not at all after Abort.
TEST_F(DatabaseTest, ARunReadsTheSettingsThatTheStartCouldNot)
{
    using Button = Prompts::Button;
    Settings stored;
    stored.rejectZeroVolume = true;
    stored.requestAttempts = 3;
    storePreferences(services().database, stored);
    services().database.setBusyWait(50ms);
    Settings settings;
    settings.requestAttempts = 4;
    {
        const DatabaseHolder other(services().database.path(), "EXCLUSIVE");
        prompts.willPress({Button::Abort, Button::Ignore});
        EXPECT_EQ(loadBeforeRun(services().database, prompts, settings), StepResult::Aborted);
        EXPECT_EQ(loadBeforeRun(services().database, prompts, settings), StepResult::Ignored);
        EXPECT_THAT(prompts.takeTexts(),
                    ElementsAre(Has(u"Another program holds the database"),
                                Has(u"Another program holds the database"), defaultSettingsInUse));
        EXPECT_FALSE(settings.loaded || settings.rejectZeroVolume);
    }
    EXPECT_EQ(loadBeforeRun(services().database, prompts, settings), StepResult::Done);
    EXPECT_TRUE(settings.loaded && settings.rejectZeroVolume);
    EXPECT_EQ(settings.requestAttempts, 4);
}

TEST_F(DatabaseTest, SettingsGetAColumnEachAndKeepTheirStoredForm)
{
    SettingsStore &store = services().settingsStore;
    EXPECT_EQ(store.readSetting("LandCode", "SG"), "SG");
    EXPECT_THAT(column("SELECT LandCode IS NULL FROM global2"), ElementsAre("1"));
    EXPECT_TRUE(store.readFlag("order", true));
    EXPECT_THAT(column("SELECT [order] FROM global2"), ElementsAre("-1 "));

    store.writeSetting("Intervaldownload", " 250 ");
    EXPECT_EQ(store.readNumber("IntervalDownload", 125), 250);
    store.writeSetting("LandCode", {});
    EXPECT_EQ(store.readSetting("LandCode", "US"), "");
    store.writeSetting("split", "junk");
    EXPECT_EQ(store.readNumber("split", 1), 1);

    store.writeSetting("a] TEXT; DROP TABLE Lists; --", "x");
    EXPECT_EQ(store.readSetting("a b", "fallback"), "fallback");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Not a setting's key: a] TEXT; DROP TABLE Lists; --",
                                                 "Not a setting's key: a b"));
    services().database.connection().execute("INSERT INTO Lists (id) VALUES (12)");
    store.writeFlag("DList12", true);
    EXPECT_THAT(column("SELECT dlist FROM Lists"), ElementsAre("-1"));
    EXPECT_EQ(store.readSetting("DList2", "fallback"), "");
}

TEST_F(DatabaseTest, TheStartUpLoadClampsRepairsAndChecksFolders)
{
    const QString base = installation.makeFolder("exports");
    storeExportPresets(services().database, prompts,
                       {ExportPreset::HermesKbf, ExportPreset::Vikingen, ExportPreset::Metastock}, base);
    services().database.connection().executeScript(
        "UPDATE globaal SET teller2 = 20, teller3 = 9, select13 = 1, H10 = '7x';"
        "INSERT INTO fondsen (codeyahoo) VALUES ('OMXS30.ST'); DELETE FROM ddeservers");

    Settings settings;
    initDatabase(services().database, prompts, settings);

    EXPECT_EQ(settings.requestTimeout, 30s);
    EXPECT_EQ(settings.requestAttempts, 5);
    EXPECT_EQ(settings.conversionVersion, 7);
    EXPECT_TRUE(settings.getByName && settings.exportKbf);
    EXPECT_EQ(settings.kbfFolder, base + "Hermes KBF/");
    EXPECT_THAT(column("SELECT teller2 || ' ' || teller3 || ' ' || metastock FROM globaal"),
                ElementsAre("30 5 " + base + "Metastock"));
    EXPECT_THAT(column("SELECT codeyahoo || marktid FROM fondsen"), ElementsAre("^OMX89"));
    EXPECT_THAT(column("SELECT application FROM ddeservers"), ElementsAre("MT4"));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has("The folder " + base + "Vikingen/ has been removed")));

    services().database.connection().executeScript("DROP TABLE globaal");
    initDatabase(services().database, prompts, settings);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("unable to open database"));
}

TEST_F(DatabaseTest, StoredPreferencesAreWhatTheNextStartUpLoads)
{
    const auto preferences = [](const Settings &s) {
        return std::tuple(s.requestTimeout, s.requestAttempts, s.logEnabled, s.adjustSplits,
                          s.noCurrentQuotes, s.quoteRegion, s.useDelay, s.rejectZeroVolume, s.requestInterval,
                          s.keepMetastockNames);
    };
    const Settings defaults;
    Settings changed;
    changed.requestTimeout = 90s;
    changed.requestAttempts = 4;
    changed.logEnabled = !defaults.logEnabled;
    changed.adjustSplits = !defaults.adjustSplits;
    changed.noCurrentQuotes = !defaults.noCurrentQuotes;
    changed.quoteRegion = "EU";
    changed.useDelay = !defaults.useDelay;
    changed.rejectZeroVolume = !defaults.rejectZeroVolume;
    changed.requestInterval = 500ms;
    changed.keepMetastockNames = !defaults.keepMetastockNames;

    storePreferences(services().database, changed);
    Settings loaded;
    initDatabase(services().database, prompts, loaded);
    EXPECT_EQ(preferences(loaded), preferences(changed));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre());
}

TEST_F(DatabaseTest, TheLogIsOffByDefaultAndInLowerCase)
{
    Log &log = services().log;
    log.writeLog("unheard");
    EXPECT_THROW(logText(), Error);

    enableLog();
    log.writeLog("old");
    log.clearLog();
    log.writeLog("Ticker: ", QString("ABÉ"), " ", 12.5);
    log.close();
    log.writeLog(services().http.hosts().text({Host::QuoteServer, "/A"}).toUpper());
    EXPECT_EQ(logText(), crlfLines({"ticker: ab\xe9 12.5",
                                    services().http.hosts().text({Host::History, "/a"}).toLatin1()}));
}

TEST_F(DatabaseTest, TheFileErrorBoxRepeatsSkipsOrAborts)
{
    using Button = Prompts::Button;
    int tries = 0;
    const auto step = [&] { throw Error(++tries == 1 ? 7 : 53, "File not found"); };
    prompts.willPress({Button::Retry, Button::Ignore, Button::Abort});

    EXPECT_EQ(attempt(prompts, step), StepResult::Ignored);
    EXPECT_EQ(attempt(prompts, step), StepResult::Aborted);

    const auto messages = prompts.takeMessages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].title + messages[0].text, "Error 7Insuficient memory");
    EXPECT_EQ(messages[1].title + messages[1].text, "Error 53File not found");
}

} // namespace tarvello::test
