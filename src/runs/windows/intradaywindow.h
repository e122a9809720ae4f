#pragma once

#include "core/job.h"
#include "runs/intradaypoller.h"
#include "ui/childwindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tarvello {

class Grid;
class StatusPanels;

/// Follows the trading of one intraday list. Any number of these can work side by side.
class IntradayWindow : public ChildWindow
{
    Q_OBJECT

public:
    explicit IntradayWindow(const TickServices &services);

    void store() override;

private:
    QGroupBox *makeOptionsFrame();
    void fillChoices();
    void connectControls();

    void chooseList();
    void startDownload();
    void stopDownload();
    void onDownloadEnded();
    void setExporting(bool exporting);
    void showSymbol(int index);
    void setButtons();

    Services &m_services;
    IntradayPoller m_poller;
    Job m_job;

    Grid *m_grid;
    QLabel *m_folder;
    QComboBox *m_interval;
    QComboBox *m_server;
    std::pair<int, int> m_shownChoices; ///< the interval and the server as the window opened
    QPushButton *m_listButton;
    QPushButton *m_startButton;
    QPushButton *m_stopButton;
    QPushButton *m_startExportButton;
    QPushButton *m_stopExportButton;
    QPushButton *m_finishedButton;
    StatusPanels *m_status;
};

} // namespace tarvello
