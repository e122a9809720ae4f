#include "shell/menus/menustyle.h"
#include "support/programtest.h"
#include "ui/webpages.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

namespace tarvello::test {

using testing::ElementsAre;

class MainWindowTest : public ProgramTest
{
protected:
    bool showsCaptions()
    {
        return child<QToolBar>(mainWindow(), "Toolbar2").toolButtonStyle() != Qt::ToolButtonIconOnly;
    }
    static QString helpText()
    {
        return child<QTextBrowser>(waitForWindow("HelpWindow"), "HelpText").toPlainText();
    }
};

TEST_F(MainWindowTest, ANarrowWindowLosesItsToolbarCaptionsUntilTheUserAsksForThem)
{
    EXPECT_TRUE(showsCaptions());
    mainWindow().showNormal();
    for (const int width : {700, 1200}) {
        mainWindow().resize(width, 600);
        settle();
        EXPECT_FALSE(showsCaptions());
    }
    exitProgram();
    EXPECT_FALSE(showsCaptions());

    choose(mainWindow(), "mnuLargeIcons");
    EXPECT_TRUE(showsCaptions());
    EXPECT_THAT(column("SELECT toolbar FROM global2"), ElementsAre("l "));
}

TEST_F(MainWindowTest, ClosingAWindowLeadsBackToTheOneBeforeIt)
{
    symbolWindows().showStartPage();
    choose(mainWindow(), "menuTickersearch");
    choose(mainWindow(), "menuOptions");

    waitForWindow("frmOptions").close();
    settle();

    EXPECT_EQ(mainWindow().workspace().currentSubWindow()->widget()->objectName(), "browser");
}

TEST_F(MainWindowTest, ItHasIconMenusUntilItCloses)
{
    const auto &update = child<QAction>(mainWindow(), "menucheck");
    EXPECT_EQ(update.text(), "!&Check for Tarvello Update");
    EXPECT_FALSE(update.icon().isNull());
    EXPECT_FALSE(child<QAction>(mainWindow(), "mnuBackup").icon().isNull());
    EXPECT_TRUE(child<QAction>(mainWindow(), "zom3").isSeparator());

    const auto *menu = qobject_cast<QMenu *>(update.parent());
    EXPECT_TRUE(qobject_cast<MenuStyle *>(menu->style()));
    mainWindow().close();
    waitUntil([menu] { return !qobject_cast<MenuStyle *>(menu->style()); });
}

TEST_F(MainWindowTest, TheHelpMenuOpensPagesAndTheAboutBox)
{
    moreDeployment = "maker_web=\n";
    choose(mainWindow(), "menutarvellohomepage");
    click(mainWindow(), "Toolbar2_9");
    inDialog("frmSplash", [](QWidget &about) {
        click(about, "Label5");
        click(about, "Command1");
    });
    choose(mainWindow(), "menuhelpabout");

    const Hosts &hosts = services().deployment.hosts;
    EXPECT_THAT(prompts.openedDocuments(),
                ElementsAre(hosts.url({Host::Web, "/"}), hosts.url({Host::Web, "/new.htm"})));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"\"maker_web\"")));
    EXPECT_FALSE(child<QAction>(mainWindow(), "mnuForex").isVisible());
}

TEST_F(MainWindowTest, WithoutABrowserTheUserIsGivenTheAddress)
{
    prompts.opensDocuments = false;
    choose(mainWindow(), "menuhelpsupport");

    const QString address = services().deployment.hosts.url(supportPage()).toString();
    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre(testing::AllOf(Has(u"No web browser could be started"), Has(address))));
}

TEST_F(MainWindowTest, AMenusAccessKeyOpensItWhateverWindowIsActive)
{
    addList(services(), "Only", {ExportFormat::Ascii, installation.makeFolder("quotes"), ".ASC"}, {"IBM"});
    symbolWindows().showStartPage();
    symbolWindows().refreshStartPage();
    mainWindow().activateWindow();
    waitUntil([this] { return mainWindow().isActiveWindow(); });
    const auto press = [this](Qt::Key key) {
        QTest::keyClick(mainWindow().windowHandle(), key, Qt::AltModifier);
        settle();
    };
    const auto openedMenu = []() -> QString {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return {};
        menu->close();
        return menu->menuAction()->objectName();
    };

    // The start page's "&Delete List" and "&Modify List", the current-quotes window's "&Finished".
    const std::tuple<QString, Qt::Key, QString> keys[] = {
        {"frmBrowseLoans", Qt::Key_D, "menudownload"},
        {"frmBrowseLoans", Qt::Key_M, "mnuMarkets"},
        {"Autodownload", Qt::Key_F, "menufile"},
    };
    for (const auto &[window, key, menu] : keys) {
        if (window == u"Autodownload")
            open("menudownloadnow", "Autodownload");
        EXPECT_EQ(mainWindow().workspace().activeSubWindow()->widget()->objectName(), window);
        press(key);
        EXPECT_EQ(openedMenu(), menu);
    }
    EXPECT_TRUE(shownWindow("Autodownload"));
    EXPECT_FALSE(shownWindow("marketform"));
    EXPECT_FALSE(prompts.hasMessages());
    EXPECT_EQ(services().lists.lists(ListStore::Filter::All).size(), 1);

    // A letter that no menu has is the active window's.
    waitForWindow("Autodownload").close();
    settle();
    press(Qt::Key_A);
    waitForWindow("marketform");
}

TEST_F(MainWindowTest, HelpOpensAtTheWindowsOwnPage)
{
    const auto pressF1 = [this](QWidget &window) {
        mainWindow().activateWindow();
        waitUntil([this] { return mainWindow().isActiveWindow(); });
        child(window, "ListView1").setFocus();
        QTest::keyClick(&child(window, "ListView1"), Qt::Key_F1);
    };
    child<QAction>(mainWindow(), "mnuForex").setVisible(true); // the menu hides it
    pressF1(open("mnuForex", "frmForex"));
    EXPECT_TRUE(helpText().startsWith(u"Forex prices from MetaTrader 4"));

    QWidget &window = open("menudownloadnow", "Autodownload");
    pressF1(window);
    EXPECT_THAT(helpText(), Has(u"Start download"));

    choose(mainWindow(), "menuhelpcontents");
    EXPECT_TRUE(helpText().startsWith(u"Tarvello Pro"));

    files::remove(installation.folder().file("help"));
    click(window, "cmdHelp");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"in procedure Showhelp of Module diverseroutines")));
}

} // namespace tarvello::test
