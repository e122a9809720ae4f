#include "shell/windows/mainmenu.h"

#include "shell/menus/actioncaption.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

namespace tarvello {

namespace {

struct MenuEntry
{
    int level;
    const char *objectName;
    QStringView caption;                 ///< "-" is a separator
    std::optional<Command> command = {}; ///< none for a separator or a menu
};

constexpr MenuEntry menuEntries[] = {
    {1, "menufile", u"&File"},
    {2, "menuExport", u"{img:18}&Export Symbols", Command::ExportSymbols},
    {2, "menuImport", u"{img:19}&Import Symbols", Command::ImportSymbols},
    {2, "zom4", u"-"},
    {2, "menuexit", u"&Exit", Command::Exit},
    {1, "mnuView", u"&View"},
    {2, "mnuSmallIcons", u"&Small Icons", Command::SmallIcons},
    {2, "mnuLargeIcons", u"&Large Icons", Command::LargeIcons},
    {1, "mnuTools", u"&Tools"},
    {2, "mnuEasy", u"{img:20}&Easy Configuration", Command::EasyConfiguration},
    {2, "menuOptions", u"{img:21}&General Preferences", Command::Preferences},
    {2, "zz1", u"-"},
    {2, "menuCompact", u"{img:16}&Compact/Repair Database", Command::Compact},
    {2, "zz88", u"-"},
    {2, "mnuBackup", u"{img:23}&Backup Database", Command::Backup},
    {2, "mnuRestore", u"&Restore Database", Command::Restore},
    {1, "menudownload", u"&Download"},
    {2, "mnuEOD", u"End of Day Data"},
    {3, "menudownloadnow", u"{img:5}&Current Quotes", Command::CurrentQuotes},
    {3, "menuhistory", u"{img:6}&Historical Quotes", Command::HistoricalQuotes},
    {3, "zom99", u"-"},
    {3, "Daily", u"{img:7}&Schedule Downloads", Command::Scheduler},
    {2, "mnuIntraday", u"Intraday"},
    {3, "mnuTick", u"Tick data", Command::TickData},
    {3, "mnuForex", u"&Forex tickdata", Command::Forex},
    {1, "mnuMarkets", u"&Markets"},
    {2, "mnuViewDataBase", u"&View local Database", Command::LocalDatabase},
    {2, "mneSTR", u"-"},
    {2, "menuTickersearch", u"{img:2}&Search Symbol", Command::SearchSymbol},
    {2, "menuView", u"{img:4}&View components of indices", Command::Indices},
    {2, "ww23", u"-"},
    {2, "mnuSync", u"S&ynchronize symbols of markets on line with local database", Command::Synchronize},
    {1, "menuhelp", u"&Help"},
    {2, "menuhelpcontents", u"{img:11}&Contents", Command::HelpContents},
    {2, "menuhelpsupport", u"{img:10}&Technical Support", Command::Support},
    {2, "zom", u"-"},
    {2, "menuhelpweb", u"&Tarvello on the Web"},
    {3, "menutarvellohomepage", u"{img:14}&Tarvello Home Page", Command::HomePage},
    {2, "zom3", u"-"},
    {2, "menucheck", u"{img:8}!&Check for Tarvello Update", Command::CheckForUpdate},
    {2, "mnuHelpfiles", u"!Check for &Help files Update", Command::CheckForHelpUpdate},
    {2, "zom44", u"-"},
    {2, "menuhelpabout", u"{img:15}&About Tarvello...", Command::About},
};

struct ToolbarButton
{
    std::optional<Command> command; ///< none for a separator
    QStringView caption;
    QStringView toolTip;
};

constexpr ToolbarButton toolbarButtons[] = {
    {Command::SearchSymbol, u"Search", u"Search Symbol"},
    {Command::Indices, u"Indices", u"View Components of Index"},
    {},
    {Command::CurrentQuotes, u"Current Quotes", u"Current Downloader"},
    {Command::HistoricalQuotes, u"Historical Quotes", u"Historical Downloader"},
    {Command::Scheduler, u"Scheduler", u"Scheduler"},
    {},
    {Command::CheckForUpdate, u"Update", u"Update"},
    {Command::Support, u"Support", u"Support"},
    {},
    {Command::HelpContents, u"Help", u"Help"},
};

} // namespace

MainMenu::MainMenu(QMainWindow &window) : m_toolbar(window.addToolBar("Toolbar"))
{
    buildMenus(*window.menuBar());
    buildToolbar();
    action(Command::Forex)->setVisible(false);
}

void MainMenu::buildMenus(QMenuBar &bar)
{
    const ImageList images = programImages();
    QList<QWidget *> parents = {&bar};
    for (const MenuEntry &entry : menuEntries) {
        parents.resize(entry.level);
        QWidget *parent = parents.last();
        QAction *action = nullptr;
        if (entry.command || entry.caption == u"-") {
            action = new QAction(parent);
        } else {
            auto *menu = new QMenu(parent);
            parents += menu;
            action = menu->menuAction();
        }
        action->setObjectName(entry.objectName);
        setCaption(*action, entry.caption, images);
        parent->addAction(action);
        if (entry.command)
            m_actions[*entry.command] = action;
    }
}

void MainMenu::buildToolbar()
{
    m_toolbar->setObjectName("Toolbar2");
    m_toolbar->setMovable(false);
    m_toolbar->toggleViewAction()->setVisible(false);
    for (const ToolbarButton &button : toolbarButtons) {
        if (!button.command) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *shared = action(*button.command);
        shared->setIconText(button.caption.toString());
        shared->setToolTip(button.toolTip.toString());
        m_toolbar->addAction(shared);
        m_toolbar->widgetForAction(shared)->setObjectName(
            QString("Toolbar2_%1").arg(m_toolbar->actions().size()));
    }
}

void MainMenu::showToolbarCaptions(bool show)
{
    m_toolbar->setToolButtonStyle(show ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

} // namespace tarvello
