#include "shell/windows/startup.h"

#include "metastock/windows/libraryfetchdialog.h"
#include "shell/windows/aboutdialog.h"
#include "shell/windows/mainwindow.h"
#include "ui/controls.h"

namespace tarvello {

namespace {

constexpr std::chrono::seconds splashTime{3};

} // namespace

Startup::Startup(Services &services, Vestrum &vestrum, MainWindow &mainWindow)
    : m_services(services)
    , m_vestrum(vestrum)
    , m_mainWindow(mainWindow)
    , m_timer(services.clock)
{
    connect(&m_timer, &Timer::timeout, this, &Startup::onTick);
    connect(&mainWindow, &MainWindow::closed, &m_timer, &Timer::stop);
}

void Startup::begin()
{
    m_askingOnce.emplace(m_services.database);
    if (m_vestrum.registerVestrum())
        return showSplash();
    auto *fetch = new LibraryFetchDialog(m_services.prompts, m_vestrum, &m_mainWindow);
    fetch->setAttribute(Qt::WA_DeleteOnClose);
    connect(fetch, &QDialog::finished, this, &Startup::showSplash);
    fetch->show();
}

void Startup::showSplash()
{
    m_timer.start(splashTime);
    m_splash = new AboutDialog(m_services, &m_mainWindow);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    // Queued, so that a tick which closes the splash has shown the start page first.
    connect(m_splash, &QDialog::finished, this, &Startup::onSplashClosed, Qt::QueuedConnection);
    m_splash->setModal(true);
    m_splash->show();
}

void Startup::onTick()
{
    m_timer.stop();
    if (m_splash)
        m_splash->close();
    showMainWindow();
    emit startPageDue();
    m_startPageShown = true;
    endOfStart();
}

void Startup::onSplashClosed()
{
    {
        const WaitCursor waiting;
        initDatabase(m_services.database, m_services.prompts, m_services.settings);
    }
    m_loaded = true;
    if (!m_timer.isActive())
        m_timer.start(splashTime);
    showMainWindow();
    endOfStart();
}

void Startup::endOfStart()
{
    if (m_loaded && m_startPageShown && m_askingOnce) {
        m_askingOnce.reset();
        emit ended();
    }
}

void Startup::showMainWindow()
{
    if (!m_mainWindow.isVisible())
        m_mainWindow.showMaximized();
}

} // namespace tarvello
