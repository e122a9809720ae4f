#pragma once

#include "core/job.h"
#include "runs/historyrun.h"
#include "ui/childwindow.h"
#include "ui/runbuttons.h"

class QCheckBox;
class QDateEdit;
class QProgressBar;

namespace tarvello {

class ListGrid;
class StatusPanels;

/// The windows of other folders that a historical download leads to.
class HistoryFollowUps
{
public:
    virtual ~HistoryFollowUps() = default;

    /// Shows the report of `window`, which it goes with. True when the user asks there for the missing
    /// quotes; none when the window has gone meanwhile.
    virtual std::optional<bool> showReport(QWidget *window) = 0;

    /// Downloads the current quotes of these lists in their own window.
    virtual Task<> downloadCurrentQuotes(QList<int> listIds) = 0;
};

/// Downloads the daily histories of the ticked lists.
class HistoryWindow : public ChildWindow
{
    Q_OBJECT

public:
    /// `startDate` is the one that the user chose last.
    HistoryWindow(Services &services, const WriterCatalog &writers, HistoryFollowUps &followUps,
                  QDate startDate);

    /// Sets the options and presses Start, as a user would. Ends when the run has, with its retries, its
    /// report and its closing run; the window may be gone by then. Does nothing while a run is under way.
    Task<> download(HistoryOptions options);

    /// The histories are written, but the report, its retries or the closing run are not over. They hold no
    /// turn at the run gate in between; runEnded() tells of their end.
    bool isConcluding() const { return m_concluding; }

signals:
    void startDateChanged(QDate date);
    void runEnded();

public:
    void store() override;

private:
    using Start = std::function<Task<HistoryRun::Result>(HistoryRun &)>;

    void layOut();
    void setUpDates(QDate startDate);
    void connectControls();

    HistoryOptions options() const;
    void setOptions(const HistoryOptions &options);
    void chooseOption(QCheckBox *option, QCheckBox *other);
    bool examineNotPossible();

    bool start();
    void startRetry();
    void startJob(Start start);
    Task<> run(Start start, std::stop_token stop);
    void stop();
    void afterJob();
    Task<> runClosingDownload(QList<int> listIds);
    void endRun();
    void updateControls();

    Services &m_services;
    const WriterCatalog &m_writers;
    HistoryFollowUps &m_followUps;
    Job m_job;
    std::unique_ptr<HistoryRun> m_run; ///< the latest
    bool m_showsReport = false;        ///< when the job has ended
    bool m_downloadCurrent = false;
    bool m_concluding = false;
    std::optional<QList<int>> m_listIds; ///< of a run from the Start button, until its last retry is over
    /// A click is one action, with its retries and report, which asks once while another program holds the
    /// database. After Ignore the run goes on without it, and its messages name the lists that it could not
    /// read.
    std::optional<Database::AskingOnce> m_askingOnce;

    ListGrid *m_lists;
    QCheckBox *m_examine;
    QCheckBox *m_allData;
    QWidget *m_dates;
    QDateEdit *m_startDate;
    QDateEdit *m_endDate;
    RunButtons m_buttons;
    QProgressBar *m_progress;
    StatusPanels *m_status;
    StatusPanels *m_rangeStatus;
};

} // namespace tarvello
