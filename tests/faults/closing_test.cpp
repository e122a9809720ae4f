#include "core/exportpresets.h"
#include "shell/databasefile.h"
#include "standin/libraryendpoints.h"
#include "standin/packageendpoints.h"
#include "standin/signingkey.h"
#include "standin/updateendpoints.h"
#include "support/peers.h"
#include "support/programtest.h"
#include "ui/dialogprompts.h"
#include "ui/grid.h"
#include "wizard/choices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Watches the events of every object.
class EventFilter : public QObject
{
public:
    explicit EventFilter(std::function<void(QObject *, QEvent *)> watch) : m_watch(std::move(watch)) {}

    bool eventFilter(QObject *object, QEvent *event) override
    {
        m_watch(object, event);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_watch;
};

} // namespace

/// Starts some work again and again, and each time closes its window, or the program, one request later (or
/// one step of what `progress` counts).
class Closing : public ProgramTest
{
protected:
    Closing()
    {
        moreDeployment = "[updates]\npublic_key=\"" + key.publicKey().toLatin1() + "\"\n";
        service.market().delist("GONE");
        prompts.whileShown = [this](const Prompts::Message &message) {
            if (message.buttons.contains(Prompts::Button::Yes))
                prompts.willPress({Prompts::Button::Yes});
        };
    }

    void addLists()
    {
        addList(services(), "Text", {ExportFormat::Ascii, folder, ".ASC"}, {"IBM", "ABN.AS"});
        addList(services(), "MetaStock", {ExportFormat::MetastockEod, folder, {}}, {"IBM"});
    }

    /// `start` returns the window. `tick` is how far the clock moves at a time, for work that pauses.
    void closeAtEachMoment(int requestCount, const std::function<QWidget &()> &start,
                           Clock::Duration tick = {})
    {
        exitProgram();
        for (int moment = 0; moment <= requestCount; ++moment) {
            for (const bool wholeProgram : {false, true}) {
                SCOPED_TRACE(testing::Message() << "request " << moment << ", exit " << wholeProgram);
                beforeStart();
                mainWindow();
                m_due = progress() + moment;
                const QPointer<QWidget> window = &start();
                waitUntil([&] {
                    if (tick != 0s)
                        clock.advance(tick);
                    return isDue();
                });
                if (!wholeProgram)
                    closeLikeAUser(window);
                closeLikeAUser(&mainWindow());
                exitProgram();
                expectNoHarm();
            }
        }
    }

    bool isDue() const { return progress() >= m_due; }

    /// Goes through a wizard's modal pages, ticking these controls on the way, and leaves it when that is
    /// due.
    QWidget &runWizard(const QString &action, QStringList controls)
    {
        QTimer user;
        user.callOnTimeout([&] {
            QWidget *page = QApplication::activeModalWidget();
            if (!page || (isDue() && (page->close() || press(*page, "command1"))))
                return;
            if (!controls.isEmpty() && press(*page, controls.first()))
                controls.removeFirst();
            press(*page, "Command2");
        });
        user.start(1ms);
        choose(mainWindow(), action);
        return mainWindow();
    }

    /// Goes through a wizard's pages with Next, ticking what a page needs, until this page shows.
    static void onPagesUntil(const QString &last)
    {
        auto *user = new QTimer(qApp);
        user->callOnTimeout([user, last] {
            QWidget *page = QApplication::activeModalWidget();
            if (!page)
                return;
            if (page->objectName() == last) {
                user->deleteLater();
                return;
            }
            press(*page, "Check1_0");
            press(*page, "Command2");
        });
        user->start(1ms);
    }

    const standin::SigningKey key = standin::SigningKey::generate();
    const QString folder = installation.makeFolder("quotes");
    /// What the moments count: the requests, unless a test counts something else.
    std::function<qsizetype()> progress = [this] { return service.requests().size(); };
    std::function<void()> beforeStart = [] {};

    /// A button, or a list whose first entry is taken.
    static bool press(const QWidget &window, const QString &name)
    {
        if (auto *list = window.findChild<QComboBox *>(name); list && list->isVisible()) {
            list->setCurrentIndex(0);
            return true;
        }
        auto *button = window.findChild<QAbstractButton *>(name);
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

    /// Who is told to stop downloading first, does so. The clock stands still, so no pause is waited out.
    void closeLikeAUser(const QPointer<QWidget> &window)
    {
        if (window && !window->close() && prompts.hasMessages()) {
            for (const QString &name : QStringList{"commandstoppen", "cmdStopDownload"}) {
                for (auto *stop : mainWindow().findChildren<QAbstractButton *>(name)) {
                    if (stop->isVisible())
                        stop->click();
                }
            }
            if (window)
                window->close();
        }
        waitUntil([&window] { return !window || !window->isVisible(); });
    }

    void expectNoHarm()
    {
        EXPECT_THAT(prompts.takeTexts().filter("error", Qt::CaseInsensitive), IsEmpty());
        EXPECT_THAT(filesIn(folder).filter(".tmp") + filesIn(installation.folder().path()).filter(".tmp"),
                    IsEmpty());
        for (const QString &name : filesIn(folder).filter(".ASC")) {
            const QByteArray content = files::read(folder + name);
            EXPECT_TRUE(content.endsWith("\r\n") && content.count(',') == 5 * content.count('\n'));
            EXPECT_GE(content.size(), std::exchange(m_sizes[name], content.size()));
        }
    }

private:
    qsizetype m_due = 0; ///< the progress at which to close
    QHash<QString, qsizetype> m_sizes;
};

TEST_F(Closing, DuringADailyRun)
{
    addLists();
    addList(services(), "Missing", {ExportFormat::Excel, folder, {}}, {"IBM", "GONE"});
    closeAtEachMoment(9, [this]() -> QWidget & {
        QWidget &window = open("menudownloadnow", "Autodownload");
        click(window, "Command1");
        return window;
    });
}

TEST_F(Closing, DuringAHistoricalRunAndTheDailyRunThatEndsIt)
{
    addLists();
    QDate first(2026, 6, 1);
    closeAtEachMoment(10, [&]() -> QWidget & {
        QWidget &window = open("menuhistory", "History");
        first = first.addDays(-7); // it takes new days in MetaStock to bring on the daily run
        child<QDateEdit>(window, "startdatum").setDate(first);
        click(window, "Command1");
        return window;
    });
}

TEST_F(Closing, DuringASearch)
{
    closeAtEachMoment(2, [this]() -> QWidget & {
        QWidget &window = open("menuTickersearch", "browser");
        typeInto(window, "Text1", "acme");
        click(window, "command1");
        return window;
    });
}

TEST_F(Closing, DuringIntradayPolling)
{
    addList(services(), "Ticks", {ExportFormat::MetastockIntraday, folder, {}}, {"IBM"});
    const auto start = [this]() -> QWidget & {
        QWidget &window = open("mnuTick", "frmIntraday");
        inDialog("frmBrowseLists", [](QWidget &chooser) { click(chooser, "command1"); });
        for (const QString &button : QStringList{"cmdList", "cmdStartDownload", "cmdStartExport"})
            click(window, button);
        return window;
    };
    closeAtEachMoment(4, start, 1s);
}

TEST_F(Closing, DuringScheduledRuns)
{
    addLists();
    services().database.connection().execute(
        "UPDATE Lists SET schedule = 1, start = '00:00', stop = '23:59', interval = '00:01'");
    const auto start = [this]() -> QWidget & {
        QWidget &window = open("Daily", "Autodownload2");
        click(window, "Command1");
        return window;
    };
    closeAtEachMoment(6, start, 1s);
}

TEST_F(Closing, DuringTheCheckForAnUpdate)
{
    closeAtEachMoment(1, [this]() -> QWidget & {
        choose(mainWindow(), "menucheck");
        return mainWindow();
    });
}

TEST_F(Closing, DuringTheDownloadOfAnUpdate)
{
    service.serve("/update/proversion.txt", "1.5");
    standin::addInstallerEndpoints(service, key, "1.5", 100'000);
    service.fail(".minisig", standin::Fault::Stall);
    closeAtEachMoment(3, [this]() -> QWidget & {
        choose(mainWindow(), "menucheck");
        return waitForWindow("versieform");
    });
}

TEST_F(Closing, DuringEasyConfiguration)
{
    standin::addPackageEndpoints(service, key, 5);
    const QString format = "Option1_" + QString::number(wizardFormat(ExportFormat::MetastockEod).option);
    closeAtEachMoment(7, [&]() -> QWidget & { return runWizard("mnuEasy", {"Check1_0", format}); });
}

/// The folder index has no requests: its moment is when it shows. Enough folders keep it at work meanwhile.
TEST_F(Closing, DuringTheFolderIndexOfEasyConfiguration)
{
    standin::addPackageEndpoints(service, key, 5);
    const QString root = paths::resolve(presetFolder(ExportPreset::Metastock, defaultBaseFolder()));
    for (int number = 0; number < 2000; ++number)
        files::makeFolder(root + QString::number(number));
    const QString format = "Option1_" + QString::number(wizardFormat(ExportFormat::MetastockEod).option);
    qsizetype shown = 0;
    qsizetype cut = 0;
    EventFilter filter([&](QObject *object, QEvent *event) {
        if (object->objectName() != u"MSDatabaseload")
            return;
        shown += event->type() == QEvent::Show;
        cut +=
            event->type() == QEvent::Hide && qobject_cast<QDialog *>(object)->result() == QDialog::Rejected;
    });
    qApp->installEventFilter(&filter);
    progress = [&shown] { return shown; };
    closeAtEachMoment(1, [&]() -> QWidget & { return runWizard("mnuEasy", {"Check1_0", format}); });
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(cut, 2);
}

TEST_F(Closing, DuringTheMarketSynchroniser)
{
    closeAtEachMoment(1, [&]() -> QWidget & { return runWizard("mnuSync", {"Combobox1"}); });
    EXPECT_THAT(service.requests("/update/market/"), testing::SizeIs(2));
}

/// Compact, backup and restore first wait until the other windows have closed; here a search that stalls.
TEST_F(Closing, DuringMaintenanceThatWaitsForAnotherWindow)
{
    addLists();
    const QString backups = installation.makeFolder("backups");
    backUpDatabase(services().database, prompts, backups);
    exitProgram();
    service.fail("/", standin::Fault::Stall);
    const std::tuple<QString, QString, QString, QString> windows[] = {
        {"menuCompact", "compact", {}, "Command1"},
        {"mnuBackup", "frmBackup", backups, "Command4"},
        {"mnuRestore", "frmRestore", backups + "tarvellopro.tvl", "Command4"},
    };
    for (const auto &[action, name, location, start] : windows) {
        for (const bool wholeProgram : {false, true}) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << ", exit " << wholeProgram);
            QWidget &search = open("menuTickersearch", "browser");
            typeInto(search, "Text1", "acme");
            const qsizetype earlier = service.requests().size();
            click(search, "command1");
            waitUntil([&] { return service.requests().size() > earlier; });

            const QPointer<QWidget> window = &open(action, name);
            if (!location.isEmpty()) {
                prompts.willChoose(location);
                click(*window, "command1");
            }
            const QPointer<QWidget> searching = &search;
            click(*window, start);
            ASSERT_TRUE(searching && searching->isVisible()) << "the work waits for it";
            if (!wholeProgram)
                closeLikeAUser(window);
            closeLikeAUser(&mainWindow());
            exitProgram();
            expectNoHarm();
            EXPECT_THAT(column("SELECT Listname FROM Lists"), testing::Contains("Text"));
        }
    }
}

/// A window's dialog or message is up when the window closes, or when the program ends as an accepted update
/// or the end of the desktop session ends it. What the window stores when it closes is stored all the same.
TEST_F(Closing, UnderADialog)
{
    const QByteArray ownTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(installation.makeFolder("temp")));
    const auto restoreTemporary = qScopeGuard([&] { qputenv("TMPDIR", ownTemporary); });
    service.serve("/update/proversion.txt", "1.5");
    standin::addInstallerEndpoints(service, key, "1.5", 100'000);
    addLists();
    addList(services(), "Workbook", {ExportFormat::Excel, folder, {}}, {"IBM"});
    // This message shows for real.
    prompts.whileShown = [answer = prompts.whileShown](const Prompts::Message &message) {
        answer(message);
        if (message.text.startsWith(u"Examening"))
            DialogPrompts().show(message);
    };

    struct Case
    {
        QString action, window;
        std::function<void(QWidget &)> change; ///< one that closing the window stores
        QString control, dialog;               ///< the control opens the dialog; none is a message
        std::function<QString()> stored;
    };
    const auto tick = [](int count) {
        return [count](QWidget &window) {
            for (int row = 0; row < count; ++row)
                child<Grid>(window, "ListView1").table().setTicked(row, true);
        };
    };
    const auto chooseInterval = [](QWidget &window) {
        child<QComboBox>(window, "Combo1").setCurrentIndex(3);
    };
    const auto ticks = [this] { return column("SELECT download FROM Lists ORDER BY ListID").join(' '); };
    const auto interval = [this] { return services().settingsStore.readSetting("iinterval", {}); };
    const Case cases[] = {
        {"Daily", "Autodownload2", {}, "btnAdd", "frmBrowseLists", ticks},
        {"Daily", "Autodownload2", {}, "btnModify", "frmSchedule", ticks},
        {"mnuTick", "frmIntraday", chooseInterval, "cmdList", "frmBrowseLists", interval},
        {"menuhistory", "History", tick(1), "rapportknop", "historyreportform", ticks},
        {"menuhistory", "History", tick(3), "Check2", {}, ticks},
        {"menudownloadnow", "Autodownload", tick(1), "rapportknop", "reportform", ticks},
    };
    enum class Ending { Window, Session, Update };
    const auto reset = [this] {
        services().database.connection().execute("UPDATE Lists SET download = 0, schedule = ListID % 2");
        services().settingsStore.writeNumber("iinterval", 0);
    };
    for (const Case &test : cases) {
        const auto openWindow = [&] {
            reset();
            QWidget &window = open(test.action, test.window);
            if (test.change)
                test.change(window);
            return QPointer<QWidget>(&window);
        };
        reset();
        const QString untouched = test.stored();
        closeLikeAUser(openWindow());
        const QString ordinary = test.stored();
        ASSERT_NE(ordinary, untouched);

        for (const Ending ending : {Ending::Window, Ending::Session, Ending::Update}) {
            SCOPED_TRACE(testing::Message() << test.control.toStdString() << ", ending " << int(ending));
            const QPointer<QWidget> window = openWindow();
            inDialog(test.dialog, [&](QWidget &dialog) {
                if (ending == Ending::Window) {
                    window->close();
                    if (test.dialog.isEmpty()) // the user answers a message after all
                        QTimer::singleShot(1ms, &dialog, &QWidget::close);
                } else if (ending == Ending::Session) {
                    EXPECT_TRUE(mainWindow().requestExit());
                } else {
                    choose(mainWindow(), "menucheck");
                }
            });
            click(*window, test.control);
            waitUntil([&] { return ending == Ending::Window ? !window : !mainWindow().isVisible(); });
            exitProgram();
            EXPECT_EQ(test.stored(), ordinary);
            expectNoHarm();
        }
    }
}

/// Exit, or the end of the desktop session, under a page of a wizard leaves the page as its Cancel does, and
/// ends the program then and there: not later, when the user happens to cancel the page.
TEST_F(Closing, UnderAWizardPage)
{
    const std::pair<QString, QString> pages[] = {{"mnuEasy", "Form3"}, {"mnuSync", "Form100"}};
    for (const auto &[action, name] : pages) {
        for (const bool session : {false, true}) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << ", session " << session);
            onPagesUntil(name);
            inDialog(name, [&](QWidget &page) {
                if (session)
                    EXPECT_TRUE(mainWindow().requestExit());
                else
                    choose(mainWindow(), "menuexit");
                settle();
                const bool stays = page.isVisible();
                EXPECT_FALSE(stays);
                if (stays)
                    press(page, "command1");
            });
            choose(mainWindow(), action);
            settle();
            EXPECT_FALSE(mainWindow().isVisible());
            exitProgram();
            expectNoHarm();
        }
    }
}

/// SIGTERM, as a shutdown sends it, ends the program as Exit does, but stops a run that would refuse Exit.
/// SIGTERM, Ctrl+C, a closed terminal, and a login session's end, which sends SIGTERM and at once SIGHUP.
TEST_F(Closing, OnTerminationAsOnExit)
{
    const struct
    {
        const char *ending;
        int signal;
        std::optional<int> whileEnding; ///< sent once the dialog has gone, while the run is being stopped
    } endings[] = {
        {"SIGTERM", SIGTERM, {}},
        {"SIGINT", SIGINT, {}},
        {"SIGHUP", SIGHUP, {}},
        {"end of session", SIGTERM, SIGHUP},
    };
    const QStringList regions = {"Asian Server", "European Server"};
    addLists();
    service.fail("/", standin::Fault::Stall);
    for (std::size_t i = 0; i < std::size(endings); ++i) {
        SCOPED_TRACE(endings[i].ending);
        QWidget &preferences = open("menuOptions", "frmOptions");
        child<QComboBox>(preferences, "Combo4").setCurrentText(regions[int(i % 2)]);
        QWidget &intraday = open("mnuTick", "frmIntraday");
        child<QComboBox>(intraday, "Combo1").setCurrentIndex(int(i) + 1);
        QWidget &daily = open("menudownloadnow", "Autodownload");
        const auto asked = service.requests().size();
        click(daily, "Command1");
        waitUntil([&] { return service.requests().size() > asked; });

        // Under a dialog, which the end closes.
        inDialog("frmBrowseLists", [&](QWidget &) { ASSERT_EQ(::kill(::getpid(), endings[i].signal), 0); });
        click(intraday, "cmdList");
        if (endings[i].whileEnding) {
            ASSERT_TRUE(mainWindow().isVisible());
            ASSERT_EQ(::kill(::getpid(), *endings[i].whileEnding), 0);
        }
        waitUntil([this] { return !mainWindow().isVisible(); });
        exitProgram();
        EXPECT_EQ(services().settings.quoteRegion, i % 2 == 0 ? "SG" : "EU");
        EXPECT_EQ(services().settingsStore.readSetting("iinterval", {}), QString::number(i + 1));
        expectNoHarm();
    }
}

/// An ending that a signal asked for waits for a database that another program holds as a first try does, and
/// then goes on without it, as after Ignore: nobody may be there to answer, so no box comes, and the log
/// tells what was not stored. File > Exit asks, and so does a history run's start, but a signal that comes
/// while they ask ends the program all the same, and so do two.
TEST_F(Closing, OnTerminationBesideAnotherProgramNothingWaitsForAnAnswer)
{
    enum class Asking { None, Exit, HistoryRun, DailyRun };
    const struct
    {
        const char *ending;
        Asking asking;
        std::vector<int> sent;
        QByteArray lock = "IMMEDIATE";
    } endings[] = {
        {"SIGTERM", Asking::None, {SIGTERM}},
        {"Exit, then SIGTERM", Asking::Exit, {SIGTERM}},
        {"Exit, then SIGHUP", Asking::Exit, {SIGHUP}},
        {"exclusive, SIGTERM", Asking::None, {SIGTERM}, "EXCLUSIVE"},
        {"exclusive, Exit, then SIGTERM", Asking::Exit, {SIGTERM}, "EXCLUSIVE"},
        {"exclusive, Exit, then SIGINT", Asking::Exit, {SIGINT}, "EXCLUSIVE"},
        {"exclusive, history run, then SIGTERM", Asking::HistoryRun, {SIGTERM}, "EXCLUSIVE"},
        {"exclusive, history run, then SIGTERM and SIGHUP",
         Asking::HistoryRun,
         {SIGTERM, SIGHUP},
         "EXCLUSIVE"},
        {"exclusive, history run, then SIGINT twice", Asking::HistoryRun, {SIGINT, SIGINT}, "EXCLUSIVE"},
        {"shared, daily run, then SIGTERM", Asking::DailyRun, {SIGTERM}, "SHARED"},
        {"immediate, daily run, then SIGTERM", Asking::DailyRun, {SIGTERM}, "IMMEDIATE"},
        {"pending, daily run, then SIGTERM", Asking::DailyRun, {SIGTERM}, "PENDING"},
        {"exclusive, daily run, then SIGTERM", Asking::DailyRun, {SIGTERM}, "EXCLUSIVE"},
        {"write-ahead, daily run, then SIGTERM", Asking::DailyRun, {SIGTERM}, "WAL"},
    };
    addLists();
    const auto ticks = [this] { return column("SELECT download FROM Lists ORDER BY ListID"); };
    const QStringList stored = ticks();
    for (const auto &[ending, asking, sent, lock] : endings) {
        SCOPED_TRACE(ending);
        enableLog();
        // The daily run's box is up after one wait. The other program lets go halfway through a second, which
        // the ending never begins: neither the daily window's store nor the intraday window's gets through.
        const auto wait = asking == Asking::DailyRun ? 600ms : 50ms;
        services().database.setBusyWait(wait);
        const bool history = asking == Asking::HistoryRun;
        const QString interval = services().settingsStore.readSetting("iinterval", {});
        if (asking == Asking::DailyRun) {
            auto &intervals = child<QComboBox>(open("mnuTick", "frmIntraday"), "Combo1");
            intervals.setCurrentIndex((intervals.currentIndex() + 1) % intervals.count());
        }
        QWidget &window = history ? open("menuhistory", "History") : open("menudownloadnow", "Autodownload");
        child<Grid>(window, "ListView1").table().setTicked(0, false);
        std::optional<HoldingProgram> other(std::in_place, services().database.path(), lock);
        // Only a guard against a hang: the signal closes the box at once.
        bool stayedUp = false;
        QTimer guard;
        guard.setSingleShot(true);
        guard.callOnTimeout([&stayedUp] {
            stayedUp = true;
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                box->reject();
        });
        prompts.whileShown = [&](const Prompts::Message &message) {
            QTimer::singleShot(0, [&sent] {
                for (const int signal : sent)
                    ::kill(::getpid(), signal);
            });
            if (asking == Asking::DailyRun)
                other->letGoAfter(wait * 3 / 2);
            guard.start(3s);
            DialogPrompts().show(message);
            guard.stop();
        };
        if (asking == Asking::Exit)
            choose(mainWindow(), "menuexit");
        else if (asking != Asking::None)
            click(window, "Command1");
        else
            ASSERT_EQ(::kill(::getpid(), sent.front()), 0);
        waitUntil([this] { return !mainWindow().isVisible(); });
        EXPECT_FALSE(stayedUp) << "the box stayed up";
        const QStringList shown = prompts.takeTexts();
        EXPECT_EQ(shown.size(), asking == Asking::None ? 0 : 1);
        EXPECT_THAT(shown, testing::Each(Has(u"Another program holds the database")));
        other.reset();
        prompts.whileShown = {};
        exitProgram();
        EXPECT_EQ(ticks(), stored);
        EXPECT_EQ(services().settingsStore.readSetting("iinterval", {}), interval);
        EXPECT_THAT(logText(), Has("another program holds the database"));
        files::remove(installation.folder().file("Tarvello Pro.log"));
        expectNoHarm();
    }
}

/// A signal while the history run's report is up ends the program: the daily run that would follow the run,
/// to set the dates of its MetaStock list, is not started, for nobody would be there to stop it.
TEST_F(Closing, OnTerminationUnderTheHistoryReportNoDownloadFollows)
{
    addList(services(), "MetaStock", {ExportFormat::MetastockEod, folder, {}}, {"IBM", "FAILS"});
    QWidget &window = open("menuhistory", "History");
    child<QDateEdit>(window, "startdatum").setDate(clock.today().addDays(-40));
    child<QDateEdit>(window, "einddatum").setDate(clock.today().addDays(-20));
    download(window);
    ASSERT_THAT(prompts.takeTexts(), IsEmpty());
    enableLog();
    service.fail("s=fails&", standin::Fault::ErrorStatus);
    child<QDateEdit>(window, "startdatum").setDate(clock.today().addDays(-30));
    child<QDateEdit>(window, "einddatum").setDate(clock.today());
    qsizetype asked = 0;
    inDialog("historyreportform", [&](QWidget &) {
        asked = service.requests().size();
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    });
    click(window, "Command1");
    waitUntil([this] { return !mainWindow().isVisible(); });
    EXPECT_EQ(service.requests().size(), asked);
    exitProgram();
    EXPECT_THAT(logText(), testing::Not(Has("please first stop downloading")));
    EXPECT_THAT(logText(), testing::Not(Has("the current quotes must be downloaded")));
}

/// A second signal while the program is being torn down is caught as the first was, and cuts nothing short.
TEST_F(Closing, ASignalDuringTheEndIsCaughtToo)
{
    addLists();
    QObject::connect(&mainWindow(), &QObject::destroyed, [] { ::kill(::getpid(), SIGHUP); });
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    waitUntil([this] { return !mainWindow().isVisible(); });
    exitProgram();
    EXPECT_THAT(column("SELECT Listname FROM Lists"), ElementsAre("Text", "MetaStock"));
    expectNoHarm();
}

/// A save of the desktop session stores what the windows store when they close, and the program goes on.
TEST_F(Closing, ASessionSaveStoresAndStays)
{
    addLists();
    QWidget &intraday = open("mnuTick", "frmIntraday");
    child<QComboBox>(intraday, "Combo1").setCurrentIndex(3);
    EXPECT_TRUE(mainWindow().saveSession(true));
    settle();
    EXPECT_EQ(services().settingsStore.readSetting("iinterval", {}), "3");
    EXPECT_TRUE(mainWindow().isVisible() && intraday.isVisible());

    // A run that refuses to stop cancels the logout that may follow, and says why only if it may.
    service.fail("/", standin::Fault::Stall);
    QWidget &daily = open("menudownloadnow", "Autodownload");
    click(daily, "Command1");
    waitUntil([this] { return !service.requests().isEmpty(); });
    EXPECT_FALSE(mainWindow().saveSession(false));
    EXPECT_FALSE(prompts.hasMessages());
    EXPECT_FALSE(mainWindow().saveSession(true));
    EXPECT_THAT(prompts.takeTexts(), testing::ElementsAre("Please first stop downloading"));
    EXPECT_TRUE(mainWindow().isVisible() && daily.isVisible());
    closeLikeAUser(&mainWindow());
    prompts.takeTexts();
    exitProgram();
}

/// With a script in the place of the bridge, which takes every link at once; each link is a moment.
TEST_F(Closing, WhileTheForexWindowConnects)
{
    const QString heard = folder + "heard";
    files::create(folder + "bridge",
                  "while read -r line; do echo \"$line\" >>" + heard.toUtf8() + "; echo ok; done\n");
    moreDeployment += "[bridge]\nlauncher=sh " + (folder + "bridge").toUtf8() + "\n";
    files::makeFolder(paths::resolve("c:\\forex"));
    progress = [&heard] { return files::fileExists(heard) ? files::read(heard).count('\n') : 0; };
    closeAtEachMoment(6, [this]() -> QWidget & {
        child<QAction>(mainWindow(), "mnuForex").setVisible(true); // the menu hides it
        QWidget &window = open("mnuForex", "frmForex");
        click(window, "Command7");
        return window;
    });
    EXPECT_THAT(files::read(heard), Has("link\tMT4\tBID\t"));
}

TEST_F(Closing, DuringTheFetchOfTheLibraryAtStartUp)
{
    standin::addLibraryEndpoints(service, key);
    beforeStart = [this] {
        for (const QString &copy : {installation.folder().file("vestrum.dll"),
                                    paths::withSeparator(paths::systemFolder()) + "vestrum.dll"})
            files::remove(copy);
    };
    closeAtEachMoment(2, []() -> QWidget & {
        QWidget &dialog = waitForWindow("vestrum");
        click(dialog, "command1");
        return dialog;
    });
    EXPECT_THAT(service.requests("vestrum"), testing::Not(IsEmpty()));
    files::deleteFolderTree(paths::systemFolder());
}

/// The export cannot be stopped, and takes some slices of time: its window closes once the file is whole.
TEST_F(Closing, DuringASymbolExport)
{
    addList(services(), "Large", {}, numberedCodes(20'000));
    const QString file = folder + "symbols.txt";
    closeAtEachMoment(0, [&]() -> QWidget & {
        files::remove(file);
        QWidget &window = open("menuExport", "frmExport");
        click(window, "Command1_1");
        prompts.willChoose(file);
        click(window, "Command4");
        EXPECT_FALSE(child(window, "Command4").isEnabled()) << "it is still at work";
        return window;
    });
    EXPECT_EQ(files::read(file).count('\n'), 20'000);
}

} // namespace tarvello::test
