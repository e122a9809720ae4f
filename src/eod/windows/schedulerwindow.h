#pragma once

#include "eod/downloadtimes.h"
#include "ui/childwindow.h"
#include "writers/writercatalog.h"

class QProgressBar;
class QPushButton;

namespace tarvello {

class Grid;
class StatusPanels;

/// The scheduled lists and their times, and the switch of the scheduler.
class SchedulerWindow : public ChildWindow
{
    Q_OBJECT

public:
    SchedulerWindow(Services &services, const WriterCatalog &writers);

    void store() override;

private:
    void layOut();
    void refill(int listToSelect);
    QList<int> listIds() const;
    void setCell(int listId, int column, const QString &text);

    void addList();
    void deleteList();
    void editSchedule();

    void start(FirstDay firstDay);
    void stop();
    Task<> run(FirstDay firstDay, std::stop_token stop);
    void updateControls();

    Services &m_services;
    const WriterCatalog &m_writers;
    Job m_job;

    Grid *m_lists;
    QPushButton *m_addButton;
    QPushButton *m_deleteButton;
    QPushButton *m_propertiesButton;
    QPushButton *m_startNowButton;
    QPushButton *m_startTomorrowButton;
    QPushButton *m_stopButton;
    QProgressBar *m_progress;
    StatusPanels *m_status;
};

} // namespace tarvello
