#include "shell/windows/mainwindow.h"

#include "core/product.h"
#include "shell/menus/iconmenus.h"
#include "ui/jobdialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QSessionManager>

namespace tarvello {

namespace {

constexpr int narrowWidth = 800;

/// Closes the dialog in front, as Escape would: a modal one, a message among them, or else one at work. False
/// while there is one; `retry` is called once it has gone, and the code that waited for its answer has gone
/// on.
bool closeDialogs(QWidget &owner, const std::function<void()> &retry)
{
    QWidget *dialog = QApplication::activeModalWidget();
    for (JobDialog *working : owner.findChildren<JobDialog *>()) {
        if (!dialog && working->isVisible())
            dialog = working;
    }
    if (!dialog)
        return true;
    QObject::connect(dialog, &QObject::destroyed, &owner, retry,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    if (auto *working = qobject_cast<JobDialog *>(dialog))
        working->leave();
    else
        dialog->close();
    return false;
}

} // namespace

MainWindow::MainWindow(Services &services)
    : m_services(services)
    , m_menu(*this)
    , m_workspace(new Workspace)
    , m_job(services.prompts, "Click of Form Hoofdform")
{
    setObjectName("Hoofdform");
    setWindowTitle(programName);
    setWindowIcon(iconOf(Image::Product));
    setCentralWidget(m_workspace);
    resize(1100, 760);
    showStoredToolbarMode();
    installMenus(*this, programImages());

    bind(Command::Exit, [this] { close(); });
    bind(Command::SmallIcons, [this] { setToolbarMode(ToolbarMode::Small); });
    bind(Command::LargeIcons, [this] { setToolbarMode(ToolbarMode::Large); });
    connect(m_workspace, &Workspace::windowsChanged, this, &MainWindow::updateRunCommands);
    connect(m_workspace, &Workspace::windowsChanged, this, &MainWindow::resumeExit, Qt::QueuedConnection);
    connect(&m_job, &Job::finished, this, &MainWindow::resumeExit, Qt::QueuedConnection);
    // Qt asks not to end the program here: a logout ends it afterwards, by closing this window, and a save
    // of the session is all that this may be. A refusal cancels a logout; a save goes on regardless.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
        const bool mayAsk = session.allowsInteraction();
        if (!saveSession(mayAsk))
            session.cancel();
        if (mayAsk)
            session.release();
    });
}

void MainWindow::end()
{
    for (ChildWindow *window : m_workspace->windows())
        window->stopWork();
    const auto closeLater = [this] {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
    // Also a box that an Exit under way waits for, which no second close of this window would reach.
    if (closeDialogs(*this, closeLater))
        closeLater();
}

bool MainWindow::saveSession(bool mayAsk)
{
    bool refused = false;
    for (ChildWindow *window : m_workspace->windows()) {
        window->store();
        if (window->refusesToClose()) {
            refused = true;
            // It says why, and stays.
            if (mayAsk)
                window->close();
        }
    }
    return !refused;
}

bool MainWindow::requestExit()
{
    bool refused = false;
    const QMetaObject::Connection refusal =
        connect(this, &MainWindow::exitRefused, this, [&refused] { refused = true; });
    close();
    disconnect(refusal);
    return !refused;
}

void MainWindow::bind(Command command, std::function<void()> handler)
{
    connect(m_menu.action(command), &QAction::triggered, this, [this, handler = std::move(handler)] {
        // A command is one action: it waits for another program that holds the database once, and
        // asks once.
        const Database::AskingOnce action(m_services.database);
        attempt(m_services.prompts, handler);
    });
}

void MainWindow::updateRunCommands()
{
    const auto isOpen = [this](QStringView name) {
        return std::ranges::any_of(m_workspace->windows(), [name](const ChildWindow *window) {
            return window->objectName() == name;
        });
    };
    const bool current = isOpen(u"Autodownload");
    const bool historical = isOpen(u"History");
    m_menu.action(Command::CurrentQuotes)->setEnabled(!historical);
    m_menu.action(Command::HistoricalQuotes)->setEnabled(!current && !isOpen(u"Autodownload2"));
    m_menu.action(Command::Scheduler)->setEnabled(!current && !historical);
}

void MainWindow::showStoredToolbarMode()
{
    // Only shown, not asked for: while another program holds the database, the toolbar stays as it is.
    m_services.database.tryQuietly([this] {
        m_menu.showToolbarCaptions(SettingsStore(m_services.database).readSetting("toolbar", "l") != u"s");
    });
}

void MainWindow::setToolbarMode(ToolbarMode mode)
{
    m_menu.showToolbarCaptions(mode == ToolbarMode::Large);
    m_services.settingsStore.writeSetting("toolbar", mode == ToolbarMode::Large ? "l" : "s");
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The captions stay away after the window is widened again, until the user asks for them. Nobody asked
    // for this, so while another program holds the database it is not stored, and not waited for.
    if (frameGeometry().width() <= narrowWidth) {
        m_menu.showToolbarCaptions(false);
        m_services.database.tryQuietly(
            [this] { SettingsStore(m_services.database).writeSetting("toolbar", "s"); });
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showStoredToolbarMode();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_exitPending = false;
    // The dialogs first, so that no window closes under one that it waits for.
    if (!closeDialogs(*this, [this] { resumeExit(); })) {
        event->ignore();
        m_exitPending = true;
        return;
    }
    const Workspace::CloseResult result = m_workspace->closeAll();
    if (result == Workspace::CloseResult::Refused) {
        event->ignore();
        emit exitRefused();
    } else if (result == Workspace::CloseResult::Closing || m_job.isRunning()) {
        event->ignore();
        m_job.stop();
        m_exitPending = true;
    } else {
        removeMenus(*this);
        emit closed();
    }
}

void MainWindow::resumeExit()
{
    if (m_exitPending)
        close();
}

} // namespace tarvello
