#include "support/peers.h"
#include "support/programtest.h"
#include "ui/grid.h"

#include <QAction>
#include <QTimeEdit>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class ScheduledDownload : public ProgramTest
{
protected:
    QWidget &openWindow() { return open("Daily", "Autodownload2"); }

    int addAsciiList(const QString &name, const QStringList &codes)
    {
        return addList(services(), name, {ExportFormat::Ascii, folder, ".ASC"}, codes).id;
    }

    static QString cell(const QWidget &window, int row, int column)
    {
        return child<Grid>(window, "ListView1").rows().at(row).cells.at(column);
    }

    static QStringList enabledButtons(const QWidget &window)
    {
        QStringList names = {"btnAdd", "btnDelete", "btnModify", "Command1", "isButton1", "commandstoppen"};
        names.removeIf([&window](const QString &name) { return !child(window, name).isEnabled(); });
        return names;
    }

    QStringList storedTimes()
    {
        return column("SELECT schedule || ' ' || start || ' ' || stop || ' ' || interval || ' ' || weekend "
                      "FROM Lists");
    }

    const QString folder = installation.makeFolder("quotes");
};

TEST_F(ScheduledDownload, AListIsAddedRunsAtItsTimesAndIsTickedAfterwards)
{
    service.market().delist("GONE");
    addAsciiList("Mine", {"IBM", "GONE"});
    services().lists.clearDownloads();
    QWidget &window = openWindow();
    EXPECT_THAT(enabledButtons(window), ElementsAre("btnAdd", "Command1", "isButton1"));
    EXPECT_FALSE(child<QAction>(mainWindow(), "menuhistory").isEnabled());

    inDialog("frmBrowseLists", [](QWidget &chooser) { click(chooser, "command1"); });
    inDialog("frmSchedule", [](QWidget &dialog) {
        EXPECT_EQ(textOf(dialog, "lblName"), "Mine");
        child<QTimeEdit>(dialog, "DtStopTime").setTime({18, 5});
        click(dialog, "Check1");
        click(dialog, "CheckWeekend");
        click(dialog, "Command1");
    });
    click(window, "btnAdd");
    EXPECT_THAT(gridRows(window, "ListView1"),
                ElementsAre("Mine|08:00|18:05|00:01|||1|ASCII (one file per symbol)|" + folder + "|.ASC|No"));

    click(window, "Command1");
    EXPECT_THAT(enabledButtons(window), ElementsAre("commandstoppen"));
    EXPECT_EQ(cell(window, 0, 5), "Checking....");
    clock.advance(2500ms);
    waitUntil([&] { return cell(window, 0, 5) == u"Waiting...."; });
    EXPECT_THAT(filesIn(folder), ElementsAre("IBM.ASC"));
    EXPECT_THAT(cell(window, 0, 4), Has(u"18:01:08"));
    EXPECT_EQ(textOf(window, "StatusBar1_3"), "Mine: Not downloaded: GONE");

    // The end of a manual run does not end the scheduler.
    download(open("menudownloadnow", "Autodownload"));
    files::remove(folder + "IBM.ASC");
    clock.advance(70s);
    waitUntil([&] { return cell(window, 0, 5) != u"Downloading...."; });
    EXPECT_THAT(filesIn(folder), ElementsAre("IBM.ASC"));

    choose(mainWindow(), "menuexit");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Please first stop downloading"));
    click(window, "commandstoppen");
    click(window, "Command3");
    waitUntil([] { return !shownWindow("Autodownload2"); });
    EXPECT_THAT(column("SELECT download FROM Lists"), ElementsAre("1"));
}

TEST_F(ScheduledDownload, EachFormatGetsWhatAManualRunGivesIt)
{
    const QString manual = installation.makeFolder("manual");
    const auto addEachFormat = [this](const QString &target) {
        services().settings.exportKbf = true;
        services().settings.kbfFolder = target;
        QList<int> ids;
        for (int number = 0; number <= qToUnderlying(ExportFormat::EasyCharts); ++number) {
            const ExportTarget each{ExportFormat(number), target, QString(".%1").arg(number)};
            if (each.format != ExportFormat::MetastockIntraday)
                ids += addList(services(), exportFormatName(each.format), each, {"IBM", "ABN.AS"}).id;
        }
        return ids;
    };
    addEachFormat(manual);
    const QWidget &manualWindow = open("menudownloadnow", "Autodownload");
    download(manualWindow);
    click(manualWindow, "cmdFinished");

    const QList<int> ids = addEachFormat(folder);
    for (const int id : ids) {
        services().lists.setDownloadScheduled(id, true);
        services().lists.writeDataSchedule(id, {{8, 0}, {23, 0}});
    }
    QWidget &window = openWindow();
    click(window, "Command1");
    for (int row = 0; row < ids.size(); ++row) {
        clock.advance(2500ms);
        waitUntil([&] { return cell(window, row, 5) == u"Waiting...."; });
    }
    EXPECT_EQ(textOf(window, "StatusBar1_3"), "Amibroker: Export to Amibroker failed");
    click(window, "commandstoppen");
    waitUntil([&] { return child(window, "Command1").isEnabled(); });

    EXPECT_THAT(filesIn(folder), testing::IsSupersetOf({"F2.DAT", "IBM.3", "IBM.4", "IBM.5", "IBM.kbf"}));
    ASSERT_EQ(filesIn(folder), filesIn(manual));
    for (const QString &name : filesIn(manual))
        EXPECT_EQ(files::read(folder + name), files::read(manual + name)) << name.toStdString();
}

TEST_F(ScheduledDownload, StopInTheFirstOfTwoDueRunsStartsNoSecond)
{
    // The rows' order counts, not the ids'.
    for (const int id : {addAsciiList("Second", {"IBM"}), addAsciiList("First", {"SLOW"})})
        services().lists.setDownloadScheduled(id, true);
    service.fail("SLOW", standin::Fault::Stall);
    QWidget &window = openWindow();
    click(window, "isButton1");
    clock.setNow(clock.now().addSecs(16 * 3600));
    clock.advance(12500ms);
    waitUntil([this] { return !service.requests("SLOW").isEmpty(); });

    child<Grid>(window, "ListView1").sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(cell(window, 1, 5), "Downloading....");
    click(window, "commandstoppen");
    waitUntil([&] { return child(window, "Command1").isEnabled(); });
    clock.advance(1min);

    EXPECT_THAT(service.requests("IBM"), IsEmpty());
    EXPECT_THAT(cell(window, 1, 4), Has(u"08:00:00"));
    EXPECT_EQ(cell(window, 1, 5) + textOf(window, "StatusBar1_1") + textOf(window, "StatusBar1_2"), "");
}

TEST_F(ScheduledDownload, PropertiesAndDeleteChangeOnlyTheSchedule)
{
    const int id = addAsciiList("Mine", {"IBM"});
    services().lists.setDownloadScheduled(id, true);
    services().lists.writeDataSchedule(id, {{8, 5}, {9, 0}, {1, 30}, true});
    QWidget &window = openWindow();
    const auto edit = [&window](const QString &button, const std::function<void(QWidget &)> &change) {
        inDialog("frmSchedule", [=](QWidget &dialog) {
            change(dialog);
            click(dialog, button);
        });
        click(window, "btnModify");
    };
    const auto startLateWithoutInterval = [](QWidget &dialog) {
        child<QTimeEdit>(dialog, "dtStartTime").setTime({22, 0});
        click(dialog, "Check1");
    };

    edit("Command1", [](QWidget &) {});
    edit("cmdCancel", startLateWithoutInterval);
    prompts.willPressEnter();
    click(window, "btnDelete");
    EXPECT_THAT(storedTimes(), ElementsAre("1 08:05 09:00 01:30 1"));

    edit("Command1", startLateWithoutInterval);
    prompts.willPress({Prompts::Button::Yes});
    click(window, "btnDelete");
    EXPECT_THAT(storedTimes(), ElementsAre("0 22:00 22:00 00:00 1"));
    EXPECT_THAT(enabledButtons(window), ElementsAre("btnAdd", "Command1", "isButton1"));
    EXPECT_EQ(prompts.takeTexts().size(), 2);
}

TEST_F(ScheduledDownload, DeleteWhileAnotherProgramHoldsTheDatabaseIsDoneOnRetry)
{
    const int id = addAsciiList("Mine", {"IBM"});
    services().lists.setDownloadScheduled(id, true);
    QWidget &window = openWindow();
    services().database.setBusyWait(100ms);
    DatabaseHolder other(services().database.path(), "IMMEDIATE");
    prompts.whileShown = [&other](const Prompts::Message &message) {
        if (message.buttons.contains(Prompts::Button::Retry))
            other.letGo();
    };
    prompts.willPress({Prompts::Button::Yes, Prompts::Button::Retry});
    click(window, "btnDelete");

    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre(Has(u"Are you sure"), Has(u"Another program holds the database")));
    EXPECT_THAT(column("SELECT schedule FROM Lists"), ElementsAre("0"));
    EXPECT_THAT(child<Grid>(window, "ListView1").rows(), IsEmpty());
}

TEST_F(ScheduledDownload, WhatAnotherProgramKeepsOutIsAskedForOnceAndSaidToBeNotStored)
{
    using Button = Prompts::Button;
    const int id = addAsciiList("Mine", {"IBM"});
    addAsciiList("Other", {});
    services().lists.setDownloadScheduled(id, true);
    const QStringList before = storedTimes();
    QWidget &window = openWindow();
    services().database.setBusyWait(100ms);
    DatabaseHolder other(services().database.path(), "IMMEDIATE");
    const auto held = Has(u"Another program holds the database");

    // Abort ends the addition, before the schedule is asked for.
    bool scheduleShown = false;
    inDialog("frmBrowseLists", [](QWidget &chooser) { click(chooser, "command1"); });
    inDialog("frmSchedule", [&scheduleShown](QWidget &dialog) {
        scheduleShown = true;
        click(dialog, "cmdCancel");
    });
    prompts.willPress({Button::Abort});
    click(window, "btnAdd");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(held, "The change was not stored"));
    EXPECT_FALSE(scheduleShown);
    click(window, "btnModify"); // a look, cancelled: nothing to store
    EXPECT_THAT(prompts.takeTexts(), IsEmpty());

    inDialog("frmSchedule", [](QWidget &dialog) {
        click(dialog, "CheckWeekend");
        click(dialog, "Command1");
    });
    prompts.willPress({Button::Ignore});
    click(window, "btnModify");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(held, "The change was not stored"));

    prompts.willPress({Button::Yes, Button::Ignore});
    click(window, "btnDelete");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Are you sure"), held, "The change was not stored"));
    EXPECT_THAT(gridRows(window, "ListView1"), ElementsAre(Has(u"Mine")));

    other.letGo();
    EXPECT_EQ(storedTimes(), before);
}

/// Beside every kind of hold, a change in the scheduler asks once; after Ignore it says that the change was
/// not stored, and the list stays in sight.
TEST_F(ScheduledDownload, AChangeBesideAnotherProgramAsksOnceAndKeepsTheListInSight)
{
    const int id = addAsciiList("Mine", {"IBM"});
    services().lists.setDownloadScheduled(id, true);
    QWidget &window = openWindow();
    services().database.setBusyWait(50ms);
    for (const QByteArray kind : HoldingProgram::kinds) {
        if (kind == "HOT")
            continue; // it holds nothing, and the deletion would go through
        SCOPED_TRACE(kind.constData());
        const bool keepsReadersOut = kind == "PENDING" || kind == "EXCLUSIVE";
        const HoldingProgram other(services().database.path(), kind);
        const auto held = Has(u"Another program holds the database");

        // Where the list can be read, its schedule is shown, and OK stores it.
        if (!keepsReadersOut)
            inDialog("frmSchedule", [](QWidget &dialog) { click(dialog, "Command1"); });
        click(window, "btnModify");
        if (keepsReadersOut)
            EXPECT_THAT(prompts.takeTexts(), ElementsAre(held));
        else
            EXPECT_THAT(prompts.takeTexts(), ElementsAre(held, "The change was not stored"));
        EXPECT_THAT(gridRows(window, "ListView1"), ElementsAre(Has(u"Mine")));

        prompts.willPress({Prompts::Button::Yes});
        click(window, "btnDelete");
        EXPECT_THAT(prompts.takeTexts(),
                    ElementsAre(Has(u"Are you sure"), held, "The change was not stored"));
        EXPECT_THAT(gridRows(window, "ListView1"), ElementsAre(Has(u"Mine")));
    }
    EXPECT_THAT(column("SELECT schedule FROM Lists WHERE Listname = 'Mine'"), ElementsAre("1"));
}

} // namespace tarvello::test
