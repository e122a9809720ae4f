#pragma once

#include "core/job.h"
#include "runs/forexreceiver.h"
#include "ui/childwindow.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace tarvello {

class ForexGrid;
class StatusPanels;

/// Shows the prices that a MetaTrader 4 terminal sends, and keeps the list of pairs.
class ForexWindow : public ChildWindow
{
    Q_OBJECT

public:
    ForexWindow(const TickServices &services, Terminal &terminal);

    void store() override;

protected:
    void aboutToClose() override;

private:
    QPushButton *makeButton(const QString &objectName, const QString &caption,
                            void (ForexWindow::*handler)());
    QGroupBox *makeOptionsFrame();
    QLayout *makeRuleOptions();
    QLayout *makeStartOptions();

    void refreshList();
    void showPairs(const QList<ForexPair> &pairs);
    void addPair();
    void deletePair();
    void editPair();
    void loadSet();

    void connectToTerminal();
    void disconnectFromTerminal();
    void changeFolder();
    void startExport();
    void stopExport() { m_receiver.stopExport(); }
    void setButtons();

    Services &m_services;
    ForexPairs m_pairs;
    ForexReceiver m_receiver;
    const ForexSettings m_shownSettings = m_receiver.settings();
    Job m_job;

    ForexGrid *m_grid;
    QLabel *m_folder;
    QPushButton *m_connectButton;
    QPushButton *m_disconnectButton;
    QList<QPushButton *> m_pairButtons;
    QPushButton *m_folderButton;
    QPushButton *m_startButton;
    QPushButton *m_stopButton;
    StatusPanels *m_status;
};

} // namespace tarvello
