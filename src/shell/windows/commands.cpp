#include "shell/windows/commands.h"

#include "eod/windows/currentquoteswindow.h"
#include "shell/windows/aboutdialog.h"
#include "shell/windows/currentreport.h"
#include "shell/windows/mainwindow.h"
#include "ui/help.h"
#include "ui/webpages.h"

namespace tarvello {

Commands::Commands(Services &services, const WriterCatalog &writers, MainWindow &mainWindow)
    : m_services(services)
    , m_writers(writers)
    , m_mainWindow(mainWindow)
{
    bindDownloads();
    bindHelp();
}

void Commands::bindDownloads()
{
    m_mainWindow.bind(Command::CurrentQuotes, [this] { showCurrentQuotes(); });
}

void Commands::bindHelp()
{
    m_mainWindow.bind(Command::HelpContents, [this] { showHelp(m_services, helpContents, &m_mainWindow); });
    m_mainWindow.bind(Command::Support, [this] { openWebPage(m_services, supportPage()); });
    m_mainWindow.bind(Command::HomePage, [this] { openWebPage(m_services, homePage()); });
    m_mainWindow.bind(Command::About, [this] { AboutDialog(m_services, &m_mainWindow).exec(); });
}

CurrentQuotesWindow *Commands::showCurrentQuotes()
{
    m_mainWindow.showMaximized();
    return m_mainWindow.workspace().showSingle([this] {
        auto *window = new CurrentQuotesWindow(m_services, m_writers);
        connect(window, &CurrentQuotesWindow::reportRequested, this,
                [this] { CurrentReport(m_services, &m_mainWindow).exec(); });
        return window;
    });
}

} // namespace tarvello
