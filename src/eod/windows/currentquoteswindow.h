#pragma once

#include "core/job.h"
#include "ui/childwindow.h"
#include "ui/runbuttons.h"
#include "writers/writercatalog.h"

class QProgressBar;

namespace tarvello {

class ListGrid;
class StatusPanels;

/// Downloads the latest quotes of the ticked lists.
class CurrentQuotesWindow : public ChildWindow
{
    Q_OBJECT

public:
    CurrentQuotesWindow(Services &services, const WriterCatalog &writers);

    /// Ticks these lists as well and starts the run that must follow a MetaStock history. From then on the
    /// window warns before it stops a run.
    void startForcedRun(const QList<int> &listIds);

signals:
    void reportRequested();
    void runEnded();

public:
    void store() override;

private:
    void start();
    void stop();
    Task<> run(std::stop_token stop);
    void updateControls();

    Services &m_services;
    const WriterCatalog &m_writers;
    Job m_job;
    bool m_forced = false;

    ListGrid *m_lists;
    RunButtons m_buttons;
    QProgressBar *m_progress;
    StatusPanels *m_status;
};

} // namespace tarvello
