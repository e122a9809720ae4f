#pragma once

#include "core/job.h"
#include "core/services.h"
#include "shell/windows/mainmenu.h"
#include "ui/workspace.h"

#include <QMainWindow>

namespace tarvello {

/// The frame around everything: menus, toolbar and workspace. What the commands do is up to Commands.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Services &services);

    Workspace &workspace() { return *m_workspace; }

    /// The long work of commands that have no window of their own. An exit stops it and waits for it.
    Job &job() { return m_job; }

    /// Says what a command does. A failure of `handler` gets the Abort, Retry, Ignore box.
    void bind(Command command, std::function<void()> handler);

    /// Asks for the program's end, as Exit does; the end of the desktop session asks so too. False when a
    /// window refused.
    bool requestExit();

    /// Ends the program whatever runs: each window's work stops as its Stop stops it, and the program then
    /// ends as on Exit. For an end that cannot be refused, such as a termination signal.
    void end();

    /// A save of the desktop session, which may come before a logout: each window stores what it stores when
    /// it closes, and stays. False when a run refuses to stop, which it has then told the user if `mayAsk`.
    bool saveSession(bool mayAsk);

signals:
    void exitRefused();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class ToolbarMode { Small, Large };

    void showStoredToolbarMode();
    void setToolbarMode(ToolbarMode mode);
    void updateRunCommands();
    void resumeExit();

    Services &m_services;
    MainMenu m_menu;
    Workspace *m_workspace;
    Job m_job;
    bool m_exitPending = false;
};

} // namespace tarvello
