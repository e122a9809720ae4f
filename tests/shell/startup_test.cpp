#include "support/peers.h"
#include "support/programtest.h"

#include <QCheckBox>
#include <QDateEdit>

#include <sys/stat.h>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;

class StartupTest : public ServicesTest
{
protected:
    StartupTest() { installation.install(service.port()); }

    std::unique_ptr<Program> start() { return Program::start(installation.folder(), clock, prompts); }
};

TEST_F(StartupTest, TheSplashGivesWayToTheMainWindowAfterThreeSeconds)
{
    const auto program = start();
    clock.advance(2999ms);
    EXPECT_EQ(textOf(waitForWindow("frmSplash"), "lblVersion"), "Version 1.4.0");
    EXPECT_FALSE(shownWindow("Hoofdform"));

    clock.advance(1ms);
    EXPECT_FALSE(shownWindow("frmSplash"));
    EXPECT_TRUE(waitForWindow("Hoofdform").isMaximized());
    EXPECT_FALSE(program->services().settings.useDelay) << "the stored settings are loaded";
}

TEST_F(StartupTest, ClosingTheSplashGoesOnAtOnce)
{
    const auto program = start();
    click(waitForWindow("frmSplash"), "Command1");
    waitForWindow("Hoofdform");
    EXPECT_FALSE(program->services().settings.useDelay);
}

TEST_F(StartupTest, ASecondCopySaysSoAndEnds)
{
    const auto first = start();
    EXPECT_FALSE(start());
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"is already running")));
}

TEST_F(StartupTest, AnUnusableDatabaseGivesOneBoxAndStaysUntouched)
{
    const QString path = installation.folder().databaseFile();
    const QByteArray sound = files::read(path);
    for (const QByteArray &content : {QByteArray(), QByteArray(4096, 'x'), sound.first(sound.size() / 2),
                                      sound.chopped(8192) + QByteArray(8192, 'x')}) {
        files::replace(path, content);
        EXPECT_FALSE(start());
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u") in procedure Main of Module modXPStyle")));
        EXPECT_TRUE(files::read(path) == content);
    }

    files::remove(path);
    EXPECT_FALSE(start());
    EXPECT_EQ(prompts.takeTexts().size(), 1);
    EXPECT_FALSE(files::fileExists(path));
}

/// In a program folder that all may write, as root: the database takes the rule of every other file.
TEST_F(StartupTest, AnotherUsersLinkInPlaceOfTheDatabaseIsRefusedAndLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    const QString folder = installation.folder().path();
    const QString path = installation.folder().databaseFile();
    const QString theirs = installation.folder().file("theirs.tvl");
    const QByteArray sound = files::read(path);
    letEveryonePassTo(folder);
    for (const mode_t mode : {01777, 0777}) {
        SCOPED_TRACE(testing::Message() << "in a folder of mode " << std::oct << mode);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        files::remove(path);
        files::remove(theirs);
        ASSERT_EQ(exitCodeAs(nobody,
                             [&] {
                                 files::create(theirs, sound);
                                 QFile::link(theirs, path);
                             }),
                  0);

        EXPECT_FALSE(start());
        EXPECT_THAT(prompts.takeTexts(),
                    ElementsAre(Has("Cannot open " + path + ": it is another user's link")));
        EXPECT_TRUE(files::read(theirs) == sound);
        EXPECT_THAT(filesIn(folder).filter(".tvl"),
                    ElementsAre("excel.tvl", "tarvellopro.tvl", "theirs.tvl"));
    }
}

/// Held for longer than a start waits: one box, whose Retry waits again. A write lock keeps out only writes,
/// and a start writes nothing that the user asked for, so it asks nothing; the toolbar's automatic switch to
/// small icons in a narrow window is not stored then, and not waited for.
TEST_F(StartupTest, AStartBesideAnotherProgramAsksOnlyForWhatItNeeds)
{
    {
        Database database(installation.folder().databaseFile(), {});
        Settings choices;
        choices.useDelay = false;
        storePreferences(database, choices);
        SettingsStore(database).writeSetting("toolbar", "l");
    }
    for (const QString &lock : QStringList{"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(lock.toStdString());
        const bool asks = lock.endsWith(u"EXCLUSIVE");
        SqlitePeer other(installation.folder().databaseFile());
        EXPECT_EQ(other.run(lock), "ok");
        EXPECT_EQ(other.run("INSERT INTO markt (Market) VALUES ('Theirs')"), "ok");
        const auto program = start();
        ASSERT_TRUE(program);
        program->services().database.setBusyWait(50ms);
        prompts.whileShown = [&other](const Prompts::Message &) { EXPECT_EQ(other.run("COMMIT"), "ok"); };
        if (asks)
            prompts.willPress({Prompts::Button::Retry});
        clock.advance(6s);
        QWidget &mainWindow = waitForWindow("Hoofdform");
        if (!asks) {
            mainWindow.showNormal();
            mainWindow.resize(640, 480);
            settle();
        }
        EXPECT_EQ(prompts.takeTexts().size(), asks ? 1 : 0);
        EXPECT_FALSE(program->services().settings.useDelay) << "the stored settings are loaded";
        prompts.whileShown = {};
        if (!asks)
            EXPECT_EQ(other.run("COMMIT"), "ok");
        EXPECT_EQ(other.run("SELECT toolbar FROM global2"), "l ");
    }
}

TEST_F(StartupTest, ALoadThatAnotherProgramKeepsOutIsAskedForOnceAndStoresNoDefaultsLater)
{
    const QString path = installation.folder().databaseFile();
    const auto stored = [&path] {
        return sql::Connection(path, {}).texts("SELECT teller2 || ' ' || teller3 || ' ' || teller4 || ' ' || "
                                               "reject || Isdelay FROM globaal, global2");
    };
    {
        Database database(path, {});
        Settings choices;
        choices.requestTimeout = 45s;
        choices.requestAttempts = 4;
        choices.rejectZeroVolume = true;
        choices.useDelay = false;
        storePreferences(database, choices);
    }
    const auto program = start();
    program->services().database.setBusyWait(50ms);
    const auto openPreferences = [&program] {
        choose(program->mainWindow(), "menuOptions");
        return &waitForWindow("frmOptions");
    };
    QWidget *preferences = nullptr;
    {
        DatabaseHolder other(path, "EXCLUSIVE");
        clock.advance(6s); // the box is answered Ignore
        waitForWindow("Hoofdform");
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));

        preferences = openPreferences();
        EXPECT_THAT(prompts.takeTexts(),
                    ElementsAre(Has(u"Another program holds the database"), Has(u"not the stored ones")));
        other.letGo();
    }
    // Shown while the choices could not be read: only a change of the user's goes over them.
    click(*preferences, "Check1");
    click(*preferences, "cmdCancel");
    EXPECT_EQ(stored(), QStringList{"45 4 1 -1 0 "});

    EXPECT_TRUE(child<QCheckBox>(*openPreferences(), "Check6").isChecked());
    click(*openPreferences(), "cmdCancel");
    EXPECT_EQ(stored(), QStringList{"45 4 1 -1 0 "});
}

/// Preferences opened after Ignore at the start read the stored choices, with a box whose Retry waits. What
/// they show while those cannot be read, they say is not stored, and so is a change that cannot be stored.
TEST_F(StartupTest, PreferencesAfterAnIgnoredLoadShowTheStoredChoicesOrSaySo)
{
    using Button = Prompts::Button;
    const QString path = installation.folder().databaseFile();
    {
        Database database(path, {});
        Settings choices;
        choices.adjustSplits = false;
        choices.rejectZeroVolume = true;
        storePreferences(database, choices);
    }
    const auto program = start();
    program->services().database.setBusyWait(50ms);
    std::optional<HoldingProgram> other(std::in_place, path, "EXCLUSIVE");
    clock.advance(6s); // the box is answered Ignore
    waitForWindow("Hoofdform");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));
    const auto openPreferences = [&program] {
        choose(program->mainWindow(), "menuOptions");
        return &waitForWindow("frmOptions");
    };
    const auto ticked = [](const QWidget *window) {
        QStringList names;
        for (const QCheckBox *box : window->findChildren<QCheckBox *>())
            names += box->isChecked() ? box->objectName() : QString();
        names.removeAll(QString());
        return names;
    };

    for (const Button answer : {Button::Ignore, Button::Abort}) {
        prompts.willPress({answer});
        QWidget *preferences = openPreferences();
        EXPECT_THAT(prompts.takeTexts(),
                    ElementsAre(Has(u"Another program holds the database"), Has(u"not the stored ones")));
        click(*preferences, "Check1");
        prompts.willPress({answer});
        click(*preferences, "Command1");
        EXPECT_THAT(prompts.takeTexts(),
                    ElementsAre(Has(u"Another program holds the database"), "The change was not stored"));
    }

    prompts.willPress({Button::Retry});
    prompts.whileShown = [&other](const Prompts::Message &) { other.reset(); };
    QWidget *preferences = openPreferences();
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));
    EXPECT_THAT(ticked(preferences), ElementsAre("Check6", "Check3"));
    click(*preferences, "Check1");
    click(*preferences, "Command1");
    EXPECT_THAT(
        sql::Connection(path, {}).texts("SELECT teller4 || ' ' || split || reject FROM globaal, global2"),
        ElementsAre("1 0 -1 "));
}

/// Ignore at the start, while another program held the database, leaves the settings unread; once it has let
/// go, the runs work from the stored ones, not from the defaults.
TEST_F(StartupTest, RunsAfterAnIgnoredLoadWorkFromTheStoredSettings)
{
    const QString path = installation.folder().databaseFile();
    const QString folder = installation.makeFolder("quotes");
    {
        Database database(path, {});
        Settings choices;
        choices.adjustSplits = false;
        choices.rejectZeroVolume = true;
        storePreferences(database, choices);
        database.connection().execute("UPDATE globaal SET select2 = 1, h2 = ?", {folder});
    }
    // Half the close once adjusted, and a day without volume.
    service.serve("/table.csv", "Date,Open,High,Low,Close,Volume,Adj Close\n2010-01-05,2,2,2,2,100,1\n"
                                "2010-01-04,2,2,2,2,0,1\n");
    const auto program = start();
    Services &services = program->services();
    services.database.setBusyWait(50ms);
    addList(services, "Mine", {ExportFormat::Ascii, folder, ".ASC"}, {"ABC"});
    {
        const HoldingProgram other(path, "EXCLUSIVE");
        clock.advance(6s); // the box is answered Ignore
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Another program holds the database")));
    }
    const auto download = [&](const QString &action, const QString &window) {
        choose(program->mainWindow(), action);
        QWidget &shown = waitForWindow(window);
        if (auto *first = shown.findChild<QDateEdit *>("startdatum")) {
            first->setDate({2010, 1, 4});
            child<QDateEdit>(shown, "einddatum").setDate({2010, 1, 8});
        }
        click(shown, "Command1");
        waitUntil([&] { return child(shown, "Command1").isEnabled(); });
        shown.close();
    };

    download("menuhistory", "History");
    EXPECT_EQ(files::read(folder + "ABC.ASC"), "20100105,2,2,2,2,100\r\n");
    download("menudownloadnow", "Autodownload");
    EXPECT_TRUE(files::fileExists(folder + "ABC.kbf"));
    EXPECT_FALSE(prompts.hasMessages());
}

/// Beside every kind of hold the start asks at most once, and the start page then lists the stored lists once
/// they can be read, or says that they could not be read.
TEST_F(StartupTest, TheStartPageListsTheStoredListsOnceTheyCanBeReadOrSaysItCouldNot)
{
    using Button = Prompts::Button;
    const QString path = installation.folder().databaseFile();
    Database(path, {}).connection().executeScript("INSERT INTO Lists (Listname, formatID, folder) VALUES "
                                                  "('A', 5, '/a/'), ('B', 5, '/b/'), ('C', 5, '/c/')");
    for (const QByteArray kind : HoldingProgram::kinds) {
        for (const Button answer : {Button::Retry, Button::Ignore}) {
            SCOPED_TRACE((kind + (answer == Button::Retry ? " Retry" : " Ignore")).toStdString());
            // The start may write too, and then asks beside a writer, whose box is answered Ignore.
            const bool keepsReadersOut = kind == "PENDING" || kind == "EXCLUSIVE";
            std::optional<HoldingProgram> other(std::in_place, path, kind);
            const auto program = start();
            ASSERT_TRUE(program);
            program->services().database.setBusyWait(50ms);
            if (keepsReadersOut)
                prompts.willPress({answer});
            // The splash is closed, and the load asks; while its box is up, the start page is due.
            prompts.whileShown = [&](const Prompts::Message &) {
                clock.advance(3s);
                if (answer == Button::Retry)
                    other.reset();
            };
            click(waitForWindow("frmSplash"), "Command1");
            waitForWindow("Hoofdform");
            clock.advance(3s);
            const QStringList boxes = prompts.takeTexts();
            EXPECT_THAT(boxes, testing::SizeIs(testing::Le(1)));
            EXPECT_TRUE(!keepsReadersOut || boxes.size() == 1);
            EXPECT_THAT(boxes, testing::Each(Has(u"Another program holds the database")));
            const bool read = !keepsReadersOut || answer == Button::Retry;
            const QWidget &page = waitForWindow("frmBrowseLoans");
            EXPECT_EQ(gridRows(page, "ListView1").size(), read ? 3 : 0);
            EXPECT_EQ(textOf(page, "Label6"), read ? "The lists listed below are currently stored"
                                                   : "The stored lists could not be read");
            prompts.whileShown = {};
        }
    }
}

TEST_F(StartupTest, AHostLineForAnotherSchemeIsRefusedAndNamed)
{
    const QString deployment = installation.folder().deploymentFile();
    files::replace(deployment, files::read(deployment) + "[hosts]\ndefault=https://example\n");
    EXPECT_FALSE(start());
    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre(AllOf(Has(u"\"default=https://example\""), Has(u"plain HTTP"))));
}

} // namespace tarvello::test
