#include "shell/windows/historycommands.h"

#include "eod/windows/currentquoteswindow.h"
#include "shell/windows/historyreport.h"
#include "shell/windows/mainwindow.h"
#include "ui/modaldialog.h"

namespace tarvello {

HistoryCommands::HistoryCommands(Services &services, const WriterCatalog &writers, MainWindow &mainWindow,
                                 std::function<CurrentQuotesWindow *()> showCurrentQuotes)
    : m_services(services)
    , m_writers(writers)
    , m_mainWindow(mainWindow)
    , m_showCurrentQuotes(std::move(showCurrentQuotes))
    , m_lastStartDate(services.clock.today().addDays(-1))
{
    mainWindow.bind(Command::HistoricalQuotes, [this] { showWindow(); });
}

HistoryWindow *HistoryCommands::showWindow()
{
    m_mainWindow.showMaximized();
    return m_mainWindow.workspace().showSingle([this] {
        auto *window = new HistoryWindow(m_services, m_writers, *this, m_lastStartDate);
        connect(window, &HistoryWindow::startDateChanged, this,
                [this](QDate date) { m_lastStartDate = date; });
        return window;
    });
}

Task<> HistoryCommands::download(HistoryOptions options)
{
    co_await showWindow()->download(options);
    if (auto *window = m_mainWindow.workspace().find<HistoryWindow>())
        m_mainWindow.workspace().bringToFront(window);
}

std::optional<bool> HistoryCommands::showReport(QWidget *window)
{
    const std::optional<int> result = ModalDialog<HistoryReport>(m_services, window).exec();
    return result ? std::optional(*result == QDialog::Accepted) : std::nullopt;
}

Task<> HistoryCommands::downloadCurrentQuotes(QList<int> listIds)
{
    CurrentQuotesWindow *window = m_showCurrentQuotes();
    Wakeup over;
    connect(window, &CurrentQuotesWindow::runEnded, &over, &Wakeup::wake);
    connect(window, &CurrentQuotesWindow::closed, &over, &Wakeup::wake);
    window->startForcedRun(listIds);
    co_await over;
}

} // namespace tarvello
