#include "core/settings.h"
#include "support/peers.h"
#include "support/programtest.h"
#include "ui/dialogprompts.h"
#include "ui/grid.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

#include <csignal>

/// Every action that a user starts, beside another program that holds the database in each kind of lock: it
/// waits once, asks once, and after Ignore says what it left undone; after Retry, once the other program has
/// let go, it does its work. A row of `actions` is a window's action, a row of `lockKinds` a kind of hold;
/// each pair is a cell, named by both.
namespace tarvello::test {

using namespace std::chrono_literals;
using std::chrono::microseconds;
using testing::Contains;
using Button = Prompts::Button;

namespace {

/// How long the engine pauses while it waits for another program, counted through a system layer of the
/// engine's that passes everything on but its pauses, which it counts and then makes. The windows freeze from
/// one pass of the event loop, or one box, to the next: the longest such stretch of pauses is the longest
/// freeze that waiting caused. It counts the pauses asked for, not the time: so a wait that runs out after
/// `busyWait` counts as no more than that and one pause, whatever the machine's load.
class FreezeMeter
{
public:
    static FreezeMeter &instance()
    {
        // Once for the program, since the database's connections keep the layer that they were opened with.
        static FreezeMeter meter;
        return meter;
    }

    void startAction() { m_longest = m_current = {}; }
    /// The windows answer again: a pass of the event loop, or a box that is up.
    void thaw() { m_current = {}; }
    std::chrono::microseconds longest() const { return m_longest; }

private:
    struct Layer
    {
        sqlite3_vfs vfs;
        FreezeMeter *meter;
    };

    FreezeMeter()
    {
        m_layer.vfs = *sqlite3_vfs_find(nullptr);
        m_layer.vfs.zName = "counting pauses";
        m_layer.vfs.xSleep = &FreezeMeter::pause;
        m_layer.meter = this;
        if (sqlite3_vfs_register(&m_layer.vfs, 1) != SQLITE_OK)
            throw std::runtime_error("The engine took no system layer");
        auto *dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { thaw(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { thaw(); });
    }

    static int pause(sqlite3_vfs *vfs, int microseconds)
    {
        FreezeMeter &meter = *reinterpret_cast<Layer *>(vfs)->meter;
        meter.m_current += std::chrono::microseconds(microseconds);
        meter.m_longest = std::max(meter.m_longest, meter.m_current);
        return meter.m_original->xSleep(meter.m_original, microseconds);
    }

    sqlite3_vfs *m_original = sqlite3_vfs_find(nullptr);
    Layer m_layer{};
    std::chrono::microseconds m_current{};
    std::chrono::microseconds m_longest{};
};

struct LockKind
{
    const char *name;
    QByteArray lock; ///< as HoldingProgram takes it
    bool readsGetThrough;
    bool writesGetThrough;
};

const LockKind lockKinds[] = {
    {"Shared", "SHARED", true, false},        // a reader in BEGIN, its SELECT kept open
    {"Reserved", "IMMEDIATE", true, false},   // a writer in BEGIN IMMEDIATE
    {"Pending", "PENDING", false, false},     // a reader, and a writer waiting behind it in BEGIN EXCLUSIVE
    {"Exclusive", "EXCLUSIVE", false, false}, // a writer in BEGIN EXCLUSIVE
    {"HotJournal", "HOT", true, true},        // the journal of a writer killed in the middle of its change
    {"WalWriter", "WAL", true, false},        // a writer in write-ahead mode; the file stays in that mode
};

bool isHeldBox(const Prompts::Message &message)
{
    return message.text.startsWith(u"Another program holds the database");
}

} // namespace

class HeldDatabase;

/// One action of the user's. `prepare` runs before each try, with nothing held: it opens the window and makes
/// the change, unless an earlier try left them so. `act` is the click that meets the hold. `done` tells,
/// with nothing held, whether the work was done; `said` is what the user sees in the window besides the
/// boxes.
struct Action
{
    /// What of the database the action needs.
    enum class Access { None, Reads, Writes };

    const char *name;
    Access access;
    std::function<void(HeldDatabase &)> prepare;
    std::function<void(HeldDatabase &)> act;
    std::function<bool(HeldDatabase &, const QStringList &messages)> done;
    /// What says, after Ignore, that the work was not done: a box or the window.
    testing::Matcher<QString> notDone;
    std::function<QStringList(HeldDatabase &)> said = [](HeldDatabase &) { return QStringList(); };
    /// False where nobody is there to answer after it, as at an ending that a signal asked for.
    bool canBeRetried = true;
};

class HeldDatabase : public ProgramTest, public testing::WithParamInterface<std::size_t>
{
public:
    static const std::vector<Action> &actions();

protected:
    HeldDatabase()
    {
        FreezeMeter::instance();
        busyWait = wait;
    }

    struct Outcome
    {
        int heldBoxes = 0;
        QStringList messages; ///< those about the hold as "(held)"
        std::chrono::microseconds longestFreeze{};
    };

    /// Tries the action beside the lock: first answered Ignore, then Retry once the other program has let go.
    void tryCell(const Action &action, const LockKind &kind);
    Outcome attempt(const Action &action, Button answer, const std::function<void()> &whileAsked);
    void endCell();

    QString databaseFile() const { return installation.folder().databaseFile(); }
    QWidget &startPage()
    {
        mainWindow();
        return waitForWindow("frmBrowseLoans");
    }
    QWidget &window(const QString &actionName, const QString &windowName)
    {
        QWidget *shown = shownWindow(windowName);
        return shown ? *shown : open(actionName, windowName);
    }
    SymbolList addAsciiList(const QString &name, const QStringList &codes = {"IBM"})
    {
        return addList(services(), name, {ExportFormat::Ascii, folder, ".ASC"}, codes);
    }
    QStringList listNames() { return column("SELECT Listname FROM Lists ORDER BY ListID"); }
    /// The change that the daily window stores on Finished, at Exit, and at the end.
    void untickFirst()
    {
        child<Grid>(window("menudownloadnow", "Autodownload"), "ListView1").table().setTicked(0, false);
    }
    bool firstUnticked()
    {
        return column("SELECT download FROM Lists WHERE Listname = 'First'") == QStringList{"0"};
    }
    /// Start in a download window, with the panel that tells what was left out.
    static Action startIn(const char *name, const QString &actionName, const QString &windowName,
                          const QString &panel);
    bool has(const QString &file) const { return QFileInfo::exists(folder + file); }

    static constexpr std::chrono::milliseconds wait = 100ms;
    const QString folder = installation.makeFolder("quotes");
    const QString backups = installation.makeFolder("backups");
    QByteArray pristine; ///< the database as the row began
    QString warning;     ///< what the wizard's first page warned of
};

void HeldDatabase::tryCell(const Action &action, const LockKind &kind)
{
    const std::string cell = std::string(action.name) + " beside " + kind.name;
    SCOPED_TRACE(cell);
    const bool keptOut = action.access == Action::Access::Reads    ? !kind.readsGetThrough
                         : action.access == Action::Access::Writes ? !kind.writesGetThrough
                                                                   : false;
    const auto checkFreeze = [&](const Outcome &outcome, const char *answer) {
        // Kept out, it asks after a wait of its own, whatever an earlier action met (on a busy machine the
        // pauses asked for may add up to less than the wait, which the engine times); and it waits no more
        // than one wait and the pause that runs past its end.
        if (keptOut)
            EXPECT_GT(outcome.longestFreeze, 0us) << cell << ", " << answer << ": it asked before it waited";
        EXPECT_LE(outcome.longestFreeze, wait + 10ms)
            << cell << ", " << answer << ": the windows froze "
            << QString::number(double(outcome.longestFreeze.count()) / double(microseconds(wait).count()),
                               'f', 1)
                   .toStdString()
            << " waits";
    };

    mainWindow(); // started with nothing held: only the start's own row starts it beside the hold
    action.prepare(*this);
    std::optional<HoldingProgram> other(std::in_place, databaseFile(), kind.lock);
    const Outcome first = attempt(action, Button::Ignore, {});
    other.reset();
    const std::string ignored = cell + ", answered Ignore, said: " + first.messages.join(" / ").toStdString();
    EXPECT_EQ(first.heldBoxes, keptOut ? 1 : 0) << ignored;
    checkFreeze(first, "Ignore");
    if (!keptOut) {
        EXPECT_TRUE(action.done(*this, first.messages)) << ignored << ": its work was not done";
    } else {
        // Ignore may go on with what needs no database, but then says what it left out.
        EXPECT_THAT(first.messages + action.said(*this), Contains(action.notDone))
            << ignored << ": nothing says what was not done";
    }
    if (keptOut && action.canBeRetried) {
        action.prepare(*this);
        other.emplace(databaseFile(), kind.lock);
        const Outcome second = attempt(action, Button::Retry, [&other] { other->letGo(); });
        other.reset();
        const std::string retried =
            cell + ", answered Retry, said: " + second.messages.join(" / ").toStdString();
        EXPECT_EQ(second.heldBoxes, 1) << retried;
        checkFreeze(second, "Retry");
        EXPECT_TRUE(action.done(*this, second.messages)) << retried << ": its work was not done";
    }
    // Nothing of the other program's undone change is seen.
    EXPECT_THAT(column("SELECT count(*) FROM markt WHERE Market = 'Theirs'"), testing::ElementsAre("0"));
    EXPECT_THAT(column("SELECT count(*) FROM fondsen WHERE codeyahoo LIKE 'THEIRS%'"),
                testing::ElementsAre("0"));
    endCell();
}

HeldDatabase::Outcome HeldDatabase::attempt(const Action &action, Button answer,
                                            const std::function<void()> &whileAsked)
{
    Outcome outcome;
    prompts.answering = [&](const Prompts::Message &message) -> std::optional<Button> {
        FreezeMeter::instance().thaw();
        if (!isHeldBox(message))
            return std::nullopt;
        ++outcome.heldBoxes;
        if (whileAsked)
            whileAsked();
        return answer;
    };
    FreezeMeter::instance().startAction();
    action.act(*this);
    settle();
    outcome.longestFreeze = FreezeMeter::instance().longest();
    prompts.answering = {};
    for (const Prompts::Message &message : prompts.takeMessages())
        outcome.messages += isHeldBox(message) ? QString("(held)") : message.text;
    return outcome;
}

/// The next cell begins with the row's database in its journal mode, and a program that starts anew.
void HeldDatabase::endCell()
{
    prompts.answering = [](const Prompts::Message &message) -> std::optional<Button> {
        return message.buttons.contains(Button::No) ? Button::No : message.buttons.last();
    };
    exitProgram();
    prompts.answering = {};
    prompts.takeMessages();
    for (const QString &beside : QStringList{"-journal", "-wal", "-shm"})
        QFile::remove(databaseFile() + beside);
    files::replace(databaseFile(), pristine);
    for (const QString &name : filesIn(folder))
        QFile::remove(folder + name);
}

TEST_P(HeldDatabase, WaitsOnceAsksOnceAndSaysWhatWasNotDone)
{
    const Action &action = actions().at(GetParam());
    addAsciiList("First");
    addAsciiList("Second");
    addAsciiList("Third");
    exitProgram();
    pristine = files::read(databaseFile());
    for (const LockKind &kind : lockKinds)
        tryCell(action, kind);
}

Action HeldDatabase::startIn(const char *name, const QString &actionName, const QString &windowName,
                             const QString &panel)
{
    return {
        name,
        Action::Access::Writes,
        [=](HeldDatabase &t) {
            QFile::remove(t.folder + "IBM.ASC");
            t.window(actionName, windowName);
        },
        [=](HeldDatabase &) { ProgramTest::download(waitForWindow(windowName)); },
        [](HeldDatabase &t, const QStringList &) { return t.has("IBM.ASC"); },
        Has(u"not"),
        [=](HeldDatabase &) { return QStringList{textOf(waitForWindow(windowName), panel)}; },
    };
}

const std::vector<Action> &HeldDatabase::actions()
{
    using enum Action::Access;
    const auto stored = Has(u"The change was not stored");
    static const std::vector<Action> all = {
        {
            "AddList",
            Writes,
            [](HeldDatabase &t) {
                if (!shownWindow("marketform"))
                    click(t.startPage(), "btnAdd");
                QWidget &editor = waitForWindow("marketform");
                typeInto(editor, "txtListname", "Added");
                chooseEntry(editor, "cboExport", "ASCII (one file per symbol)");
                t.prompts.willChoose(t.folder);
                click(editor, "isButton1");
                settle();
            },
            [](HeldDatabase &) { click(waitForWindow("marketform"), "cmdFinish"); },
            [](HeldDatabase &t, const QStringList &) { return t.listNames().contains(u"Added"); },
            Has(u"not"),
        },
        {
            "RenameList",
            Writes,
            [](HeldDatabase &t) {
                if (!shownWindow("marketform")) {
                    clickRow(t.startPage(), "ListView1", 0);
                    click(t.startPage(), "btnModify");
                }
                typeInto(waitForWindow("marketform"), "txtListname", "Renamed");
            },
            [](HeldDatabase &) { click(waitForWindow("marketform"), "cmdFinish"); },
            [](HeldDatabase &t, const QStringList &) { return t.listNames().value(0) == QString("Renamed"); },
            Has(u"not"),
        },
        {
            "DeleteList",
            Writes,
            [](HeldDatabase &t) { clickRow(t.startPage(), "ListView1", 0); },
            [](HeldDatabase &t) {
                t.prompts.willPress({Button::Yes});
                click(t.startPage(), "btnDelete");
            },
            [](HeldDatabase &t, const QStringList &) { return !t.listNames().contains(u"First"); },
            stored,
        },
        {
            "TickList",
            Writes,
            [](HeldDatabase &t) { t.untickFirst(); },
            [](HeldDatabase &) { click(waitForWindow("Autodownload"), "cmdFinished"); },
            [](HeldDatabase &t, const QStringList &) { return t.firstUnticked(); },
            stored,
        },
        startIn("DailyStart", "menudownloadnow", "Autodownload", "StatusBar1_3"),
        {
            "Import",
            Writes,
            [](HeldDatabase &t) {
                files::replace(t.folder + "symbols.txt", "NEW\n");
                QWidget &importing = t.window("menuImport", "frmImport");
                t.prompts.willChoose(t.folder + "symbols.txt");
                click(importing, "Command4");
            },
            [](HeldDatabase &) { click(waitForWindow("frmImport"), "Command1"); },
            [](HeldDatabase &t, const QStringList &) {
                return t
                    .column("SELECT codeyahoo FROM query2 JOIN Lists ON Lists.ListID = query2.listID "
                            "WHERE Listname = 'First'")
                    .contains(u"NEW");
            },
            Has(u"Importing failed"),
        },
        {
            "Export",
            Reads,
            [](HeldDatabase &t) {
                QFile::remove(t.folder + "out.txt");
                QWidget &exporting = t.window("menuExport", "frmExport");
                if (!child(exporting, "Command4").isEnabled())
                    click(exporting, "Command1_0");
            },
            [](HeldDatabase &t) {
                QWidget &exporting = waitForWindow("frmExport");
                t.prompts.willChoose(t.folder + "out");
                click(exporting, "Command4");
                waitUntil([&exporting] { return child(exporting, "Command4").isEnabled(); });
            },
            [](HeldDatabase &t, const QStringList &) { return t.has("out.txt"); },
            Has(u"not"),
            [](HeldDatabase &) { return QStringList{textOf(waitForWindow("frmExport"), "StatusBar1_1")}; },
        },
        {
            "Search",
            Reads,
            [](HeldDatabase &t) {
                QWidget &search = t.window("menuTickersearch", "browser");
                click(search, "Option4");
                typeInto(search, "Text1", "IBM");
            },
            [](HeldDatabase &) {
                QWidget &search = waitForWindow("browser");
                click(search, "command1");
                waitUntil([&search] { return child(search, "command1").isEnabled(); });
            },
            [](HeldDatabase &, const QStringList &) {
                return gridRows(waitForWindow("browser"), "ListView1").join(u' ').contains(u"IBM");
            },
            Has(u"not"),
            [](HeldDatabase &) {
                return QStringList{child(waitForWindow("browser"), "Frame2").property("title").toString()};
            },
        },
        {
            "PreferencesOpen",
            None,
            // The choices that the start read are shown: nothing to wait for.
            [](HeldDatabase &t) {
                t.services().settings.rejectZeroVolume = true;
                storePreferences(t.services().database, t.services().settings);
                if (QWidget *shown = shownWindow("frmOptions"))
                    click(*shown, "cmdCancel");
            },
            [](HeldDatabase &t) { choose(t.mainWindow(), "menuOptions"); },
            [](HeldDatabase &, const QStringList &) {
                return child<QCheckBox>(waitForWindow("frmOptions"), "Check6").isChecked();
            },
            Has(u"not the stored ones"),
        },
        {
            "PreferencesFinished",
            Writes,
            [](HeldDatabase &t) {
                QWidget &preferences = t.window("menuOptions", "frmOptions");
                if (!child<QCheckBox>(preferences, "Check6").isChecked())
                    click(preferences, "Check6");
            },
            [](HeldDatabase &) { click(waitForWindow("frmOptions"), "Command1"); },
            [](HeldDatabase &t, const QStringList &) {
                return t.column("SELECT reject FROM global2") == QStringList{"-1 "};
            },
            stored,
        },
        {
            "Scheduler",
            Writes,
            [](HeldDatabase &t) {
                t.column("UPDATE Lists SET schedule = 1 WHERE Listname = 'First'");
                if (QWidget *shown = shownWindow("Autodownload2"))
                    click(*shown, "Command3");
                t.open("Daily", "Autodownload2");
            },
            [](HeldDatabase &t) {
                QWidget &scheduler = waitForWindow("Autodownload2");
                clickRow(scheduler, "ListView1", 0);
                t.prompts.willPress({Button::Yes});
                click(scheduler, "btnDelete");
            },
            [](HeldDatabase &t, const QStringList &) {
                return t.column("SELECT schedule FROM Lists WHERE Listname = 'First'") == QStringList{"0"};
            },
            stored,
        },
        {
            "Compact",
            Writes,
            [](HeldDatabase &t) { t.window("menuCompact", "compact"); },
            [](HeldDatabase &) { click(waitForWindow("compact"), "Command1"); },
            [](HeldDatabase &, const QStringList &messages) {
                return messages.contains(u"Database Compact/Repair Succeeded");
            },
            Has(u"not compacted"),
        },
        {
            "Backup",
            Reads,
            [](HeldDatabase &t) { QFile::remove(t.backups + "tarvellopro.tvl"); },
            [](HeldDatabase &t) {
                QWidget &backup = t.open("mnuBackup", "frmBackup");
                t.prompts.willChoose(t.backups);
                click(backup, "command1");
                click(backup, "Command4");
            },
            [](HeldDatabase &t, const QStringList &messages) {
                return messages.contains(u"Database backup succeeded")
                       && QFileInfo::exists(t.backups + "tarvellopro.tvl");
            },
            Has(u"not backed up"),
        },
        {
            "Restore",
            Writes,
            [](HeldDatabase &t) {
                t.column("DELETE FROM Lists WHERE Listname = 'Later'");
                QFile::remove(t.backups + "tarvellopro.tvl");
                sql::Connection copy(t.backups + "tarvellopro.tvl", {}, sql::Connection::Mode::Create);
                t.services().database.connection().copyInto(copy);
                t.addAsciiList("Later");
            },
            [](HeldDatabase &t) {
                QWidget &restore = t.open("mnuRestore", "frmRestore");
                t.prompts.willChoose(t.backups + "tarvellopro.tvl");
                click(restore, "command1");
                click(restore, "Command4");
            },
            [](HeldDatabase &t, const QStringList &messages) {
                return messages.contains(u"Database restore succeeded") && !t.listNames().contains(u"Later");
            },
            Has(u"not restored"),
        },
        {
            "TheStart",
            Reads,
            [](HeldDatabase &t) { t.exitProgram(); },
            [](HeldDatabase &t) {
                t.mainWindow();
                settle();
            },
            [](HeldDatabase &t, const QStringList &) {
                return gridRows(t.startPage(), "ListView1").size() == 3;
            },
            Has(u"could not be read"),
            [](HeldDatabase &t) { return QStringList{textOf(t.startPage(), "Label6")}; },
        },
        startIn("HistoryStart", "menuhistory", "History", "StatusBar1_1"),
        {
            // Its warning that the lists there are would be replaced needs them read.
            "WizardFirstPage",
            Reads,
            [](HeldDatabase &) {},
            [](HeldDatabase &t) {
                t.warning.clear();
                inDialog("Form1", [&t](QWidget &page) {
                    if (!child(page, "Frame2").isHidden())
                        t.warning = "It has found a previous installation and configuration";
                    click(page, "command3");
                });
                choose(t.mainWindow(), "mnuEasy");
            },
            [](HeldDatabase &t, const QStringList &) { return !t.warning.isEmpty(); },
            testing::AnyOf(Has(u"previous installation"), Has(u"not")),
            [](HeldDatabase &t) { return QStringList{t.warning}; },
        },
        {
            // The daily window stores its ticks as it closes.
            "Exit",
            Writes,
            [](HeldDatabase &t) { t.untickFirst(); },
            [](HeldDatabase &t) {
                choose(t.mainWindow(), "menuexit");
                waitUntil([&t] { return !t.mainWindow().isVisible(); });
                t.exitProgram();
            },
            [](HeldDatabase &t, const QStringList &) { return t.firstUnticked(); },
            stored,
        },
        {
            // SIGTERM while the daily run's box is up: nobody may be there to answer, so the ending waits at
            // most once and then goes on, and its log says what it could not store.
            "SignalWithTheBoxUp",
            Writes,
            [](HeldDatabase &t) {
                t.enableLog();
                t.untickFirst();
            },
            [](HeldDatabase &t) {
                bool asked = false;
                t.prompts.whileShown = [&asked](const Prompts::Message &message) {
                    asked = true;
                    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
                    DialogPrompts().show(message);
                };
                QWidget &daily = waitForWindow("Autodownload");
                click(daily, "Command1");
                waitUntil([&] { return asked || child(daily, "Command1").isEnabled(); });
                if (!asked)
                    ::kill(::getpid(), SIGTERM);
                waitUntil([&t] { return !t.mainWindow().isVisible(); });
                t.prompts.whileShown = {};
                t.exitProgram();
            },
            [](HeldDatabase &t, const QStringList &) { return t.firstUnticked(); },
            Has(u"another program holds the database"),
            [](HeldDatabase &t) { return QString::fromUtf8(t.logText()).split(u'\n'); },
            false,
        },
    };
    return all;
}

INSTANTIATE_TEST_SUITE_P(, HeldDatabase, testing::Range<std::size_t>(0, HeldDatabase::actions().size()),
                         [](const testing::TestParamInfo<std::size_t> &row) {
                             return std::string(HeldDatabase::actions().at(row.param).name);
                         });

} // namespace tarvello::test
