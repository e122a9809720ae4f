#include "support/peers.h"
#include "support/programtest.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class MaintenanceTest : public ProgramTest
{
protected:
    /// Each returns the messages.
    QStringList backUp(const QString &to) { return work("mnuBackup", "frmBackup", to); }
    QStringList restore(const QString &from) { return work("mnuRestore", "frmRestore", from); }
    QStringList compact()
    {
        click(open("menuCompact", "compact"), "Command1");
        settle();
        return prompts.takeTexts();
    }

    /// Each of the three, with what it says when it succeeded and when it was not done.
    struct Action
    {
        std::function<QStringList()> run;
        QString succeeded;
        QString notDone;
    };
    QList<Action> actions()
    {
        return {
            {[this] { return compact(); }, "Database Compact/Repair Succeeded",
             "The database was not compacted"},
            {[this] { return backUp(folder); }, "Database backup succeeded",
             "The database was not backed up"},
            {[this] { return restore(backup); }, "Database restore succeeded",
             "The database was not restored"},
        };
    }

    QStringList listNames() { return column("SELECT Listname FROM Lists"); }
    QString liveFile() const { return installation.folder().databaseFile(); }

    const QString folder = installation.makeFolder("backup");
    const QString backup = folder + "tarvellopro.tvl";

private:
    QStringList work(const QString &action, const QString &windowName, const QString &location)
    {
        QWidget &window = open(action, windowName);
        prompts.willChoose(location);
        click(window, "command1");
        click(window, "Command4");
        settle();
        return prompts.takeTexts();
    }
};

class MaintenanceWithPassword : public MaintenanceTest, public testing::WithParamInterface<const char *>
{
protected:
    MaintenanceWithPassword() { moreDeployment = QByteArray("[database]\npassword=") + GetParam(); }
};

TEST_P(MaintenanceWithPassword, RestoreBringsBackTheListsAndSettingsOfTheBackup)
{
    const int id = addList(services(), "Kept", {}, {"IBM"}).id;
    click(open("menuOptions", "frmOptions"), "Check6"); // stored as the backup closes the window
    files::create(backup, "an earlier backup");
    EXPECT_THAT(backUp(folder), ElementsAre("Database backup succeeded"));
    EXPECT_EQ(files::read(backup).contains("Kept"), *GetParam() == '\0');
    EXPECT_THAT(filesIn(folder), ElementsAre("tarvellopro.tvl"));

    services().lists.deleteList(id);
    addList(services(), "Later", {}, {});
    click(open("menuOptions", "frmOptions"), "Check6");
    EXPECT_THAT(restore(backup), ElementsAre("Database restore succeeded"));

    EXPECT_TRUE(services().settings.rejectZeroVolume);
    EXPECT_THAT(gridRows(waitForWindow("frmBrowseLoans"), "ListView1"), ElementsAre(Has(u"Kept")));
    EXPECT_EQ(mainWindow().workspace().windows().size(), 1);
    exitProgram();
    EXPECT_THAT(listNames(), ElementsAre("Kept"));
}

TEST_P(MaintenanceWithPassword, CompactShrinksTheFileDespiteALeftOver)
{
    addList(services(), "Kept", {}, numberedCodes(3000));
    services().database.connection().execute("DELETE FROM fondsen");
    const qint64 before = QFileInfo(liveFile()).size();
    QFile::setPermissions(liveFile(), QFile::ReadOwner | QFile::WriteOwner);
    files::create(installation.folder().file("tarvello.tmp"), "left over");

    EXPECT_THAT(compact(), ElementsAre("Database Compact/Repair Succeeded"));

    EXPECT_LT(QFileInfo(liveFile()).size(), before);
    EXPECT_FALSE(QFile::permissions(liveFile()).testFlag(QFile::ReadOther));
    EXPECT_THAT(filesIn(installation.folder().path()).filter(".tmp"), IsEmpty());
    EXPECT_FALSE(shownWindow("compact"));
    EXPECT_TRUE(shownWindow("frmBrowseLoans"));
    addList(services(), "Later", {}, {});
    exitProgram();
    EXPECT_THAT(listNames(), ElementsAre("Kept", "Later"));
}

TEST_P(MaintenanceWithPassword, EachWaitsForAnotherWriterAndLeavesASoundDatabase)
{
    addList(services(), "Kept", {}, numberedCodes(300));
    backUp(folder);
    services().database.setBusyWait(100ms);
    const QString password = QString::fromUtf8(GetParam());
    for (const auto &[action, succeeded, notDone] : actions()) {
        SCOPED_TRACE(succeeded.toStdString());
        // Its change is in its cache: a backup needs no more than what was committed.
        const bool waits = !succeeded.contains(u"backup");
        DatabaseHolder other(liveFile(), "IMMEDIATE", password);
        prompts.whileShown = [&other](const Prompts::Message &) { other.letGo(); };
        if (waits) {
            prompts.willPress({Prompts::Button::Retry});
            EXPECT_THAT(action(), ElementsAre(Has(u"Another program holds the database"), succeeded));
        } else {
            EXPECT_THAT(action(), ElementsAre(succeeded));
        }
        prompts.whileShown = {};
        other.letGo();
        for (const QString &path : {liveFile(), backup})
            EXPECT_THAT(sql::Connection(path, password).texts("PRAGMA integrity_check"), ElementsAre("ok"));
    }
    // The backup holds the change that was committed before it, and the restore put that back.
    EXPECT_THAT(column("SELECT Market FROM markt WHERE Market = 'Theirs'"), ElementsAre("Theirs"));
    EXPECT_THAT(listNames(), ElementsAre("Kept"));
}

INSTANTIATE_TEST_SUITE_P(, MaintenanceWithPassword, testing::Values("", "secret"));

TEST_F(MaintenanceTest, AFileThatIsNoGoodDatabaseIsNotRestored)
{
    addList(services(), "Kept", {}, numberedCodes(500));
    const QByteArray good = files::read(liveFile());
    files::create(folder + "empty.tvl", {});
    files::create(folder + "cut.tvl", good.left(good.size() / 2));
    Database::create(folder + "keyed.tvl", "another password");
    sql::Connection(folder + "foreign.tvl", {}, sql::Connection::Mode::Create).execute("CREATE TABLE t (c)");
    sql::Connection(folder + "partly.tvl", {}, sql::Connection::Mode::Create)
        .executeScript("CREATE TABLE global2 (LandCode); CREATE TABLE fondsen (codeyahoo)");
    files::create(folder + "upper.TVL", good);

    const auto notOurs = [this](const QString &name, const QString &table) {
        return folder + name + " is not a database of Tarvello Pro: it has no table " + table;
    };
    const std::pair<QString, QString> cases[] = {
        {"empty.tvl", {}},
        {"cut.tvl", {}},
        {"keyed.tvl", {}},
        {"foreign.tvl", notOurs("foreign.tvl", "global2")},
        {"partly.tvl", notOurs("partly.tvl", "markt")},
        {"missing.tvl", {}},
    };
    for (const auto &[name, words] : cases)
        EXPECT_THAT(restore(folder + name),
                    ElementsAre(testing::AllOf(Has(u"Command4_Click of Form frmRestore"), Has(words))))
            << qPrintable(name);
    EXPECT_THAT(restore(folder + "upper.TVL"), ElementsAre("The file does not exist"));

    EXPECT_THAT(listNames(), ElementsAre("Kept"));
    EXPECT_TRUE(shownWindow("frmRestore") && shownWindow("frmBrowseLoans"));
}

/// A copy that the engine cannot take as it stands is refused with what is wrong with it, not as if the
/// database were read-only: one whose change was cut short, and, into a database in write-ahead mode, one
/// with pages of another size.
TEST_F(MaintenanceTest, ACopyThatCannotBeTakenAsItStandsIsNamedWithWhatIsWrong)
{
    addList(services(), "Kept", {}, {"IBM"});
    backUp(folder);
    const QString cutShort = folder + "cutshort.tvl";
    QFile::copy(backup, cutShort);
    SqlitePeer(cutShort).beginInsert("BEGIN", 400); // killed in the middle
    ASSERT_TRUE(QFileInfo::exists(cutShort + "-journal"));

    const QString otherPages = folder + "otherpages.tvl";
    QFile::copy(backup, otherPages);
    sql::Connection &live = services().database.connection();
    const int pages = live.texts("PRAGMA page_size").value(0).toInt();
    {
        SqlitePeer other(otherPages);
        other.execute(QString("PRAGMA page_size = %1").arg(pages == 1024 ? 4096 : 1024));
        other.execute("VACUUM");
    }
    ASSERT_EQ(live.texts("PRAGMA journal_mode = WAL"), QStringList{"wal"});

    const struct
    {
        QString source, named;
    } cases[] = {
        {cutShort, cutShort + "-journal"},
        {otherPages, QString("pages of %1 bytes").arg(pages == 1024 ? 4096 : 1024)},
    };
    addList(services(), "Later", {}, {});
    for (const auto &[source, named] : cases) {
        SCOPED_TRACE(source.toStdString());
        const QStringList messages = restore(source);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_THAT(messages[0], Has(source));
        EXPECT_THAT(messages[0], Has(named));
        EXPECT_THAT(messages[0], testing::Not(Has(u"readonly")));
        EXPECT_THAT(listNames(), ElementsAre("Kept", "Later"));
    }
    EXPECT_THAT(restore(backup), ElementsAre("Database restore succeeded"));
    EXPECT_THAT(listNames(), ElementsAre("Kept"));
    services().database.connection().texts("PRAGMA journal_mode = DELETE");
}

TEST_F(MaintenanceTest, ABackupGoesNeitherOntoTheDatabaseNorFromADamagedOne)
{
    EXPECT_THAT(backUp(folder + "gone"), ElementsAre("The folder does not exist"));
    QFile::link(installation.folder().path(), folder + "link");
    EXPECT_THAT(backUp(folder + "link"), ElementsAre(Has(u"the database itself")));

    files::create(backup, "an earlier backup");
    files::File damaged = files::File::openForUpdate(liveFile());
    damaged.writeAt(4096, QByteArray(8192, 'x'));
    damaged.writeAt(24, "\x7f\x7f\x7f\x7f"); // the change counter, so that the program reads it anew
    EXPECT_THAT(backUp(folder), testing::Contains(Has(u"Command4_Click of Form frmBackup")));
    EXPECT_EQ(files::read(backup), "an earlier backup");
}

/// In a folder that all may write, as root: the database takes the rule of every other file.
TEST_F(MaintenanceTest, AnotherUsersLinkIsNeitherBackedUpOntoNorRestoredFrom)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    EXPECT_THAT(backUp(folder), ElementsAre("Database backup succeeded"));
    const QByteArray earlier = files::read(backup);
    addList(services(), "Later", {}, {});
    const QString theirs = folder + "theirs.tvl";
    letEveryonePassTo(folder);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    files::remove(backup);
    ASSERT_EQ(exitCodeAs(nobody,
                         [&] {
                             files::create(theirs, earlier);
                             QFile::link(theirs, backup);
                         }),
              0);

    EXPECT_THAT(backUp(folder), ElementsAre(Has(backup + ": it is another user's link")));
    EXPECT_THAT(restore(backup), ElementsAre(Has("Cannot open " + backup + ": it is another user's link")));
    exitProgram();
    EXPECT_THAT(listNames(), testing::Contains("Later"));
    EXPECT_TRUE(files::read(theirs) == earlier);
}

/// Another program's write that is still open: a few rows in its cache, or many, of which some reach the
/// file.
struct OpenWrite
{
    QString begin;
    int rows;
    QString end; ///< how it ends while the busy box is up
};

TEST_F(MaintenanceTest, CompactAndRestoreWaitForAnotherProgramsWriteAndLeaveItsEndToIt)
{
    addList(services(), "Kept", {}, numberedCodes(300));
    const qsizetype backedUp = column("SELECT codeyahoo FROM fondsen").size();
    backUp(folder);
    addList(services(), "Later", {}, {});
    const struct
    {
        bool restores;
        OpenWrite write;
    } cases[] = {
        {false, {"BEGIN IMMEDIATE", 1, "COMMIT"}},
        {false, {"BEGIN", 400, "COMMIT"}},
        {true, {"BEGIN IMMEDIATE", 1, "COMMIT"}},
        {true, {"BEGIN", 400, "ROLLBACK"}},
    };
    services().database.setBusyWait(100ms);
    for (const auto &[restores, write] : cases) {
        SCOPED_TRACE(
            (write.end + QString::number(write.rows) + (restores ? " restore" : " compact")).toStdString());
        const qsizetype before = column("SELECT codeyahoo FROM fondsen").size();
        SqlitePeer other(liveFile());
        other.beginInsert(write.begin, write.rows);
        prompts.willPress({Prompts::Button::Retry});
        prompts.whileShown = [&](const Prompts::Message &message) {
            if (message.title == u"Error 3005")
                EXPECT_EQ(other.run(write.end), "ok");
        };
        const QStringList messages = restores ? restore(backup) : compact();
        prompts.whileShown = {};

        EXPECT_THAT(messages, ElementsAre(Has(u"Another program holds the database"),
                                          restores ? "Database restore succeeded"
                                                   : "Database Compact/Repair Succeeded"));
        EXPECT_EQ(other.run("PRAGMA integrity_check"), "ok");
        const int theirs = write.end == u"COMMIT" && !restores ? write.rows : 0;
        EXPECT_EQ(other.run("SELECT count(*) FROM fondsen WHERE codeyahoo LIKE 'THEIRS%'"),
                  QString::number(theirs));
        EXPECT_EQ(column("SELECT codeyahoo FROM fondsen").size(), restores ? backedUp : before + theirs);
        EXPECT_EQ(other.run("SELECT Listname FROM Lists ORDER BY Listname"),
                  restores ? "Kept" : "Kept\nLater");
        if (restores)
            addList(services(), "Later", {}, {});
        EXPECT_EQ(other.run("DELETE FROM fondsen WHERE codeyahoo LIKE 'THEIRS%'"), "ok");
    }
}

TEST_F(MaintenanceTest, ABackupHoldsWhatWasCommittedAndWaitsForRowsOnTheirWayToTheFile)
{
    addList(services(), "Kept", {}, numberedCodes(300));
    const QString symbols = QString::number(column("SELECT codeyahoo FROM fondsen").size());
    const OpenWrite writes[] = {
        {"BEGIN IMMEDIATE", 0, {}}, // in the other program's cache only: the backup goes ahead
        {"BEGIN", 50, "ROLLBACK"},
        {"BEGIN IMMEDIATE", 3000, "ROLLBACK"},
    };
    services().database.setBusyWait(100ms);
    for (const OpenWrite &write : writes) {
        SCOPED_TRACE(write.rows);
        SqlitePeer other(liveFile());
        if (write.end.isEmpty()) {
            EXPECT_EQ(other.run(write.begin), "ok");
            EXPECT_EQ(other.run("INSERT INTO markt (Market) VALUES ('Theirs')"), "ok");
        } else {
            other.beginInsert(write.begin, write.rows);
            prompts.willPress({Prompts::Button::Retry});
        }
        prompts.whileShown = [&](const Prompts::Message &message) {
            if (message.title == u"Error 3005")
                EXPECT_EQ(other.run(write.end), "ok");
        };
        QStringList expected{"Database backup succeeded"};
        if (!write.end.isEmpty())
            expected.prepend("Another program holds the database " + liveFile()
                             + ". Try again once it has finished with it.");
        EXPECT_EQ(backUp(folder), expected);
        prompts.whileShown = {};

        SqlitePeer copy(backup);
        EXPECT_EQ(copy.run("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(copy.run("SELECT count(*) FROM fondsen"), symbols);
        EXPECT_EQ(copy.run("SELECT Listname FROM Lists"), "Kept");
        EXPECT_EQ(copy.run("SELECT count(*) FROM markt WHERE Market = 'Theirs'"), "0");
    }
}

/// Another program holds the database: each action waits for it once and then asks once, Abort and Ignore end
/// it, and Retry waits again as the first try did, so that the other program's letting go meanwhile is seen.
/// A later action waits in full too, whatever the one before it met.
TEST_F(MaintenanceTest, AnotherProgramsHoldIsWaitedForAndAskedAboutOnceEachTime)
{
    addList(services(), "Kept", {}, {"IBM"});
    backUp(folder);
    const QString held =
        "Another program holds the database " + liveFile() + ". Try again once it has finished with it.";
    const QList<Action> all = actions();
    const struct
    {
        int action;
        const char *lock;
    } cases[] = {
        {0, "EXCLUSIVE"}, {0, "IMMEDIATE"}, {0, "SHARED"}, {1, "EXCLUSIVE"},
        {2, "EXCLUSIVE"}, {2, "IMMEDIATE"}, {2, "SHARED"},
    };
    constexpr auto soon = 300ms;
    for (const auto &[index, lock] : cases) {
        const auto &[action, succeeded, notDone] = all[index];
        SCOPED_TRACE(testing::Message() << notDone.toStdString() << ", " << lock);
        services().database.setBusyWait(50ms);
        std::optional<HoldingProgram> other(std::in_place, liveFile(), lock);
        for (const Prompts::Button answer : {Prompts::Button::Ignore, Prompts::Button::Abort}) {
            prompts.willPress({answer});
            EXPECT_EQ(action(), QStringList({held, notDone}));
        }

        prompts.willPress({Prompts::Button::Retry});
        prompts.whileShown = [&](const Prompts::Message &) {
            services().database.setBusyWait(60s);
            other->letGoAfter(soon);
        };
        EXPECT_EQ(action(), QStringList({held, succeeded}));
        prompts.whileShown = {};

        other.emplace(liveFile(), lock);
        services().database.setBusyWait(50ms);
        prompts.willPress({Prompts::Button::Ignore});
        EXPECT_EQ(action(), QStringList({held, notDone}));
        services().database.setBusyWait(60s);
        other->letGoAfter(soon);
        EXPECT_EQ(action(), QStringList{succeeded});
    }
    EXPECT_THAT(listNames(), ElementsAre("Kept"));
}

TEST_F(MaintenanceTest, NothingHappensDuringADownloadAndAStoppedOneIsWaitedFor)
{
    Database::create(folder + "other.tvl", {});
    addList(services(), "Kept", {ExportFormat::Ascii, folder, ".ASC"}, {"SLOW"});
    service.fail("SLOW", standin::Fault::Stall);
    QWidget &download = open("menudownloadnow", "Autodownload");
    click(download, "Command1");
    waitUntil([this] { return !service.requests("SLOW").isEmpty(); });

    for (const QStringList &messages : {compact(), backUp(folder), restore(folder + "other.tvl")})
        EXPECT_THAT(messages, ElementsAre("Please first stop downloading"));
    EXPECT_THAT(listNames(), ElementsAre("Kept"));
    EXPECT_THAT(filesIn(folder), ElementsAre("other.tvl"));
    EXPECT_TRUE(shownWindow("frmBrowseLoans"));

    prompts.whileShown = [](const auto &) { EXPECT_FALSE(shownWindow("Autodownload")); };
    click(download, "commandstoppen");
    click(*shownWindow("frmRestore"), "Command4");
    waitUntil([] { return !shownWindow("frmRestore"); });
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Database restore succeeded"));
    EXPECT_THAT(listNames(), IsEmpty());
}

} // namespace tarvello::test
