#include "shell/windows/maintenance.h"

#include "shell/windows/backupwindow.h"
#include "shell/windows/compactwindow.h"
#include "shell/windows/mainwindow.h"
#include "shell/windows/restorewindow.h"
#include "ui/controls.h"

#include <QApplication>

namespace tarvello {

Maintenance::Maintenance(Services &services, MainWindow &mainWindow)
    : m_services(services)
    , m_mainWindow(mainWindow)
{
    mainWindow.bind(Command::Compact, [this] { showCompactWindow(); });
    mainWindow.bind(Command::Backup, [this] {
        m_mainWindow.workspace().showSingle([this] { return new BackupWindow(m_services, *this); });
    });
    mainWindow.bind(Command::Restore, [this] {
        m_mainWindow.workspace().showSingle([this] { return new RestoreWindow(m_services, *this); });
    });
}

void Maintenance::showCompactWindow()
{
    if (!m_compactWindow || !m_compactWindow->isVisible()) {
        auto *window = new CompactWindow(m_services, *this, &m_mainWindow);
        connect(window, &QDialog::finished, window, &QObject::deleteLater);
        connect(&m_mainWindow, &MainWindow::closed, window, &QDialog::reject);
        m_compactWindow = window;
    }
    m_compactWindow->show();
    m_compactWindow->raise();
    m_compactWindow->activateWindow();
}

Task<bool> Maintenance::perform(QWidget *window, QString procedure, std::function<bool()> work,
                                std::stop_token stop)
{
    bool done = false;
    const bool closed = co_await closeOtherWindows(window, stop);
    // The work and the start page after it are one action of the user's, which asks once.
    const Database::AskingOnce askingOnce(m_services.database);
    if (closed) {
        const WaitCursor waiting;
        runProcedure(m_services.prompts, procedure, [&] { done = work(); });
    }
    emit startPageDue();
    co_return done;
}

Task<bool> Maintenance::closeOtherWindows(QWidget *spared, std::stop_token stop)
{
    Workspace &workspace = m_mainWindow.workspace();
    Workspace::CloseResult result;
    while ((result = workspace.closeAll(qobject_cast<ChildWindow *>(spared)))
           == Workspace::CloseResult::Closing) {
        Wakeup changed(stop);
        connect(&workspace, &Workspace::windowsChanged, &changed, &Wakeup::wake);
        co_await changed;
        if (stop.stop_requested())
            co_return false;
    }
    if (result == Workspace::CloseResult::Refused)
        co_return false;

    for (QWidget *window : QApplication::topLevelWidgets()) {
        const bool isOwnWindow = window->windowType() == Qt::Window || window->windowType() == Qt::Dialog;
        if (isOwnWindow && window->isVisible() && window != spared && window != &m_mainWindow)
            window->close();
    }
    co_return true;
}

} // namespace tarvello
