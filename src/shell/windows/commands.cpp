#include "shell/windows/commands.h"

#include "eod/windows/currentquoteswindow.h"
#include "eod/windows/schedulerwindow.h"
#include "shell/windows/aboutdialog.h"
#include "shell/windows/currentreport.h"
#include "shell/windows/mainwindow.h"
#include "shell/windows/preferenceswindow.h"
#include "ui/help.h"
#include "ui/modaldialog.h"
#include "ui/webpages.h"

namespace tarvello {

Commands::Commands(Services &services, const WriterCatalog &writers, MainWindow &mainWindow)
    : m_services(services)
    , m_writers(writers)
    , m_mainWindow(mainWindow)
{
    bindDownloads();
    bindTools();
    bindHelp();
}

void Commands::bindDownloads()
{
    m_mainWindow.bind(Command::CurrentQuotes, [this] { showCurrentQuotes(); });
    m_mainWindow.bind(Command::Scheduler, [this] {
        m_mainWindow.showMaximized();
        m_mainWindow.workspace().showSingle([this] { return new SchedulerWindow(m_services, m_writers); });
    });
}

void Commands::bindTools()
{
    m_mainWindow.bind(Command::Preferences, [this] {
        m_mainWindow.showMaximized();
        m_mainWindow.workspace().showSingle([this] { return new PreferencesWindow(m_services); });
    });
}

void Commands::bindHelp()
{
    m_mainWindow.bind(Command::HelpContents, [this] { showHelp(m_services, helpContents, &m_mainWindow); });
    m_mainWindow.bind(Command::Support, [this] { openWebPage(m_services, supportPage()); });
    m_mainWindow.bind(Command::HomePage, [this] { openWebPage(m_services, homePage()); });
    m_mainWindow.bind(Command::About, [this] { ModalDialog<AboutDialog>(m_services, &m_mainWindow).exec(); });
}

CurrentQuotesWindow *Commands::showCurrentQuotes()
{
    m_mainWindow.showMaximized();
    return m_mainWindow.workspace().showSingle([this] {
        auto *window = new CurrentQuotesWindow(m_services, m_writers);
        // The report is the window's, and goes with it.
        connect(window, &CurrentQuotesWindow::reportRequested, this,
                [this, window] { ModalDialog<CurrentReport>(m_services, window).exec(); });
        return window;
    });
}

} // namespace tarvello
