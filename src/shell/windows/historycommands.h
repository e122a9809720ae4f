#pragma once

#include "runs/windows/historywindow.h"

namespace tarvello {

class CurrentQuotesWindow;
class MainWindow;

/// Opens the historical downloader, and the windows that it leads to.
class HistoryCommands : public QObject, private HistoryFollowUps
{
    Q_OBJECT

public:
    HistoryCommands(Services &services, const WriterCatalog &writers, MainWindow &mainWindow,
                    std::function<CurrentQuotesWindow *()> showCurrentQuotes);

    HistoryWindow *showWindow();

    /// Opens the window, downloads its ticked lists with these options, and ends when all of that is over.
    /// The window is then in front, unless a closing run of current quotes has closed it.
    Task<> download(HistoryOptions options);

private:
    std::optional<bool> showReport(QWidget *window) override;
    Task<> downloadCurrentQuotes(QList<int> listIds) override;

    Services &m_services;
    const WriterCatalog &m_writers;
    MainWindow &m_mainWindow;
    std::function<CurrentQuotesWindow *()> m_showCurrentQuotes;
    QDate m_lastStartDate;
};

} // namespace tarvello
