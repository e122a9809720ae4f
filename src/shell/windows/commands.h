#pragma once

#include "core/services.h"
#include "shell/windows/historycommands.h"
#include "writers/writercatalog.h"

#include <QObject>

namespace tarvello {

class CurrentQuotesWindow;
class MainWindow;

/// What the main window's commands do, and the one place that knows the windows of every folder.
class Commands : public QObject
{
    Q_OBJECT

public:
    Commands(Services &services, const WriterCatalog &writers, MainWindow &mainWindow);

    CurrentQuotesWindow *showCurrentQuotes();
    HistoryCommands &history() { return m_history; }

private:
    void bindDownloads();
    void bindTools();
    void bindHelp();

    Services &m_services;
    const WriterCatalog &m_writers;
    MainWindow &m_mainWindow;
    HistoryCommands m_history{m_services, m_writers, m_mainWindow, [this] { return showCurrentQuotes(); }};
};

} // namespace tarvello
