#include "shell/windows/mainwindow.h"

#include "core/product.h"
#include "shell/menus/iconmenus.h"
#include "ui/jobdialog.h"

#include <QAction>
#include <QCloseEvent>

namespace tarvello {

namespace {

constexpr int narrowWidth = 800;

/// False while one of them is still at work; `retry` is called when that one has closed.
bool closeJobDialogs(QWidget &owner, const std::function<void()> &retry)
{
    const auto later = Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection);
    for (JobDialog *dialog : owner.findChildren<JobDialog *>()) {
        if (dialog->isVisible() && !dialog->close()) {
            QObject::connect(dialog, &QDialog::finished, &owner, retry, later);
            return false;
        }
    }
    return true;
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
    setToolbarMode(storedToolbarMode());
    installMenus(*this, programImages());

    bind(Command::Exit, [this] { close(); });
    bind(Command::SmallIcons, [this] { setToolbarMode(ToolbarMode::Small); });
    bind(Command::LargeIcons, [this] { setToolbarMode(ToolbarMode::Large); });
    connect(m_workspace, &Workspace::windowsChanged, this, &MainWindow::updateRunCommands);
    connect(m_workspace, &Workspace::windowsChanged, this, &MainWindow::resumeExit, Qt::QueuedConnection);
    connect(&m_job, &Job::finished, this, &MainWindow::resumeExit, Qt::QueuedConnection);
}

void MainWindow::bind(Command command, std::function<void()> handler)
{
    connect(m_menu.action(command), &QAction::triggered, this,
            [this, handler = std::move(handler)] { attempt(m_services.prompts, handler); });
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

MainWindow::ToolbarMode MainWindow::storedToolbarMode()
{
    return m_services.settingsStore.readSetting("toolbar", "l") == u"s" ? ToolbarMode::Small
                                                                        : ToolbarMode::Large;
}

void MainWindow::setToolbarMode(ToolbarMode mode)
{
    m_menu.showToolbarCaptions(mode == ToolbarMode::Large);
    m_services.settingsStore.writeSetting("toolbar", mode == ToolbarMode::Large ? "l" : "s");
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The captions stay away after the window is widened again, until the user asks for them.
    if (frameGeometry().width() <= narrowWidth)
        setToolbarMode(ToolbarMode::Small);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setToolbarMode(storedToolbarMode());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_exitPending = false;
    const Workspace::CloseResult result = m_workspace->closeAll();
    if (result == Workspace::CloseResult::Refused) {
        event->ignore();
        emit exitRefused();
    } else if (!closeJobDialogs(*this, [this] { resumeExit(); }) || result == Workspace::CloseResult::Closing
               || m_job.isRunning()) {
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
