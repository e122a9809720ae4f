#pragma once

#include <QObject>

#include <map>

class QAction;
class QMainWindow;
class QMenuBar;
class QToolBar;

namespace tarvello {

enum class Command {
    ExportSymbols,
    ImportSymbols,
    Exit,
    SmallIcons,
    LargeIcons,
    EasyConfiguration,
    Preferences,
    Compact,
    Backup,
    Restore,
    CurrentQuotes,
    HistoricalQuotes,
    Scheduler,
    TickData,
    Forex,
    LocalDatabase,
    SearchSymbol,
    Indices,
    Synchronize,
    HelpContents,
    Support,
    HomePage,
    CheckForUpdate,
    CheckForHelpUpdate,
    About,
};

/// The main window's menu bar and toolbar. A command's entry and its button are one action.
class MainMenu
{
public:
    explicit MainMenu(QMainWindow &window);

    QAction *action(Command command) const { return m_actions.at(command); }

    void showToolbarCaptions(bool show);

private:
    void buildMenus(QMenuBar &bar);
    void buildToolbar();

    std::map<Command, QAction *> m_actions;
    QToolBar *m_toolbar;
};

} // namespace tarvello
