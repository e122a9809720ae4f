#include "shell/windows/symbolcommands.h"
#include "symbolstest.h"
#include "ui/listchooser.h"

#include <QApplication>
#include <QSignalSpy>

namespace tarvello::test {

using namespace std::chrono_literals;
using StartPageTest = SymbolsTest;

TEST_F(StartPageTest, AListIsDeletedOnlyAfterAYesAndNeverWhileTheEditorIsOpen)
{
    addAsciiList("Only", {"IBM"});
    QWidget &editor = edit();
    click(startPage(), "btnDelete");
    click(editor, "cmdCancel");

    prompts.willPressEnter();
    prompts.willPress({Button::Yes});
    click(startPage(), "btnDelete");
    EXPECT_THAT(gridRows(startPage(), "ListView1"),
                ElementsAre("Only|ASCII (one file per symbol)|" + folder));
    click(startPage(), "btnDelete");

    EXPECT_EQ(prompts.takeTexts(), QStringList(2, "Are you sure you want to delete this list\n"));
    EXPECT_EQ(textOf(startPage(), "Label6"), "There are no lists defined");
    EXPECT_THAT(enabledAmong(startPage(), {"btnModify", "btnDelete", "cmdSearch"}), ElementsAre("cmdSearch"));
    EXPECT_THAT(column("SELECT listID FROM SymbolsPerList"), IsEmpty());
}

TEST_F(StartPageTest, TheFindBarStepsFromMatchToMatchWithoutWrapping)
{
    for (const QString &name : QStringList{"AEX", "Bonds", "Old aex"})
        addAsciiList(name);
    symbolWindows().refreshStartPage();
    click(startPage(), "cmdSearch");
    QWidget &bar = waitForWindow("frmFilter");
    const auto next = [&] {
        click(bar, "Command1");
        return QString::number(child<Grid>(startPage(), "ListView1").selectedRows().value(0))
               + textOf(bar, "Command1");
    };

    typeInto(bar, "txtDescription", "aex");
    EXPECT_EQ(next(), "0&Search more");
    EXPECT_EQ(next(), "0&Search");
    chooseEntry(bar, "cboHow", "Part of field");
    EXPECT_EQ(next(), "0&Search more");
    EXPECT_EQ(next(), "2&Search more");
    EXPECT_EQ(next(), "2&Search");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("No matches", "No matches"));

    click(startPage(), "btnAdd");
    EXPECT_FALSE(shownWindow("frmFilter"));
}

TEST_F(StartPageTest, TabReachesEveryControlOfThePageAndItsFindBar)
{
    addAsciiList("AEX");
    symbolWindows().refreshStartPage();
    EXPECT_THAT(unreachedByTab(startPage()), IsEmpty());
    click(startPage(), "cmdSearch");
    QWidget &bar = waitForWindow("frmFilter");
    EXPECT_EQ(QApplication::focusWidget(), &child(bar, "txtDescription"));
    EXPECT_THAT(unreachedByTab(bar), IsEmpty());
}

TEST_F(StartPageTest, AGuideWaitsForTheNextRefreshAndGoesOnOnce)
{
    QList<Guide> resumed;
    QObject::connect(&symbolWindows(), &SymbolWindows::guideResumed, [&](Guide guide) { resumed += guide; });
    inDialog("FormW1", [](QWidget &page) { click(page, "Command2"); });
    click(startPage(), "Label2");
    EXPECT_EQ(textOf(waitForWindow("marketform"), "cboExport"), "Metastock Intraday");

    openListEditor(symbolWindows(), mainWindow());
    QWidget &editor = waitForWindow("marketform");
    EXPECT_EQ(textOf(editor, "cboExport"), "");
    typeInto(editor, "txtListname", "Mine");
    chooseEntry(editor, "cboExport", "Amibroker");
    EXPECT_THAT(resumed, IsEmpty());
    inDialog("FormW2", [](QWidget &page) { click(page, "command1"); });
    click(editor, "cmdFinish");
    symbolWindows().refreshStartPage();
    EXPECT_THAT(resumed, ElementsAre(Guide::Intraday));
    EXPECT_FALSE(shownWindow("frmIntraday"));
}

TEST_F(StartPageTest, TheLinksFollowTheSettings)
{
    const QSignalSpy checks(&symbolWindows(), &SymbolWindows::updateCheckRequested);
    click(startPage(), "Label12");
    click(startPage(), "Label10");

    services().settingsStore.writeSetting("label12", "Our forum");
    services().settingsStore.writeSetting("label12tag", "http://forum.example/");
    exitProgram();
    click(startPage(), "Label12");

    EXPECT_EQ(checks.size(), 1);
    EXPECT_THAT(prompts.openedDocuments(), ElementsAre(services().deployment.hosts.url({Host::MakerWeb, "/"}),
                                                       QUrl(QString("http://forum.example/"))));
}

TEST_F(StartPageTest, ItComesBackAfterARefusedExit)
{
    addAsciiList("List", {"SLOW"});
    service.fail("SLOW", standin::Fault::Stall);
    QWidget &downloader = open("menudownloadnow", "Autodownload");
    click(downloader, "Command1");

    prompts.willPress({Button::Yes});
    click(startPage(), "isButton1");

    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Exit Tarvello Pro", "Please first stop downloading"));
    EXPECT_THAT(cellsOf(startPage(), 0), ElementsAre("List"));
    click(downloader, "commandstoppen");
    exitProgram();
}

TEST_F(StartPageTest, TheChoosersTicksWaitForAnotherProgramOnRetry)
{
    const int daily = addAsciiList("Daily").id;
    services().database.setBusyWait(100ms);
    DatabaseHolder other(services().database.path(), "IMMEDIATE");
    prompts.whileShown = [&other](const Prompts::Message &) { other.letGo(); };
    prompts.willPress({Button::Retry});
    inDialog("frmBrowseLists", [](QWidget &chooser) {
        child<Grid>(chooser, "ListView1").table().setTicked(0, false);
        click(chooser, "command1");
    });
    ListChooser::choose(services(), ListChooser::Purpose::Download, nullptr);

    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre(Has(u"Another program holds the database"), "No lists selected"));
    EXPECT_FALSE(services().lists.getList(daily)->download);
}

TEST_F(StartPageTest, WhatAnotherProgramKeepsOutIsSaidToBeNotStoredAndALookAsksNothing)
{
    addAsciiList("Daily");
    symbolWindows().refreshStartPage();
    auto *page = qobject_cast<ChildWindow *>(&startPage());
    auto *downloader = qobject_cast<ChildWindow *>(&open("menudownloadnow", "Autodownload"));
    services().database.setBusyWait(50ms);
    std::optional<DatabaseHolder> other(std::in_place, services().database.path(), "EXCLUSIVE");
    const auto held = Has(u"Another program holds the database");

    for (ChildWindow *window : {page, downloader, page})
        mainWindow().workspace().bringToFront(window);
    EXPECT_THAT(prompts.takeTexts(), IsEmpty());
    EXPECT_EQ(textOf(*page, "Label10"), "Visit our web site");

    prompts.willPress({Button::Yes, Button::Ignore});
    click(*page, "btnDelete");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Are you sure"), held, "The change was not stored"));

    other.reset();
    other.emplace(services().database.path(), "IMMEDIATE");
    prompts.willPress({Button::Abort});
    inDialog("frmBrowseLists", [](QWidget &chooser) { click(chooser, "command1"); });
    ListChooser::choose(services(), ListChooser::Purpose::Download, nullptr);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(held, "The change was not stored"));

    other.reset();
    EXPECT_THAT(column("SELECT Listname FROM Lists"), ElementsAre("Daily"));
}

TEST_F(StartPageTest, TheChooserOffersTheListsThatFitItsPurpose)
{
    using Purpose = ListChooser::Purpose;
    const int daily = addAsciiList("Daily").id;
    const int ticks = addList(services(), "Ticks", {.format = ExportFormat::MetastockIntraday}, {}).id;
    const std::tuple<Purpose, int, QStringList, int> cases[] = {
        {Purpose::Target, 0, {"Daily", "Ticks"}, daily},
        {Purpose::Target, daily, {"Ticks"}, ticks},
        {Purpose::Intraday, 0, {"Ticks"}, ticks},
        {Purpose::Schedule, 0, {"Daily"}, daily},
        {Purpose::Schedule, daily, {}, 0},
    };
    for (const auto &[purpose, leftOut, offered, chosen] : cases) {
        inDialog("frmBrowseLists", [&offered](QWidget &chooser) {
            EXPECT_EQ(cellsOf(chooser, 0), offered);
            click(chooser, "command1");
        });
        EXPECT_EQ(ListChooser::choose(services(), purpose, nullptr, leftOut), chosen);
    }
    inDialog("frmBrowseLists", &QWidget::close);
    EXPECT_EQ(ListChooser::choose(services(), Purpose::Target, nullptr), 0);

    inDialog("frmBrowseLists", [](QWidget &chooser) {
        child<Grid>(chooser, "ListView1").table().setTicked(0, false);
        click(chooser, "command1");
    });
    ListChooser::choose(services(), Purpose::Download, nullptr);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("No lists selected"));
    EXPECT_THAT(column("SELECT Listname FROM Lists WHERE download"), ElementsAre("Ticks"));
}

} // namespace tarvello::test
