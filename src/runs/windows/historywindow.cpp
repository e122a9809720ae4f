#include "runs/windows/historywindow.h"

#include "ui/controls.h"
#include "ui/dates.h"
#include "ui/help.h"
#include "ui/listgrid.h"
#include "ui/runbuttons.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace tarvello {

namespace {

using Mode = HistoryOptions::Mode;

constexpr int helpContext = 80;
enum Panel { MessagePanel, PhasePanel, DetailPanel, PanelCount };
enum RangePanel { FromPanel, FirstDayPanel, ToPanel, LastDayPanel, RangePanelCount };

} // namespace

HistoryWindow::HistoryWindow(Services &services, const WriterCatalog &writers, HistoryFollowUps &followUps,
                             QDate startDate)
    : ChildWindow("History", "Historical End of Day Data Downloader", Image::HistoricalQuotes, {1000, 548})
    , m_services(services)
    , m_writers(writers)
    , m_followUps(followUps)
    , m_job(services.prompts, "Command1_Click of Form History")
    , m_lists(new ListGrid(services.lists))
    , m_examine(
          named<QCheckBox>("Check2", "Examine existing data files and download from last date until today."))
    , m_allData(named<QCheckBox>("Check1", "Download all data available"))
    , m_dates(new QWidget)
    , m_startDate(makeDatePicker("startdatum"))
    , m_endDate(makeDatePicker("einddatum"))
    , m_buttons(this, new HelpButton(services, helpContext, this, "cmdhelp"))
    , m_progress(makeProgressBar("ProgressBar1"))
    , m_status(new StatusPanels("StatusBar1", PanelCount))
    , m_rangeStatus(new StatusPanels("StatusBar2", RangePanelCount))
{
    layOut();
    setUpDates(startDate);
    connectControls();
    updateControls();
}

void HistoryWindow::layOut()
{
    auto *dateRow = new QHBoxLayout(m_dates);
    dateRow->setContentsMargins({});
    dateRow->addWidget(makeLabel("Label2", "Starting Date:"));
    dateRow->addWidget(m_startDate);
    dateRow->addSpacing(24);
    dateRow->addWidget(makeLabel("Label3", "Ending Date:"));
    dateRow->addWidget(m_endDate);
    dateRow->addStretch();

    auto *frame = named<QGroupBox>("Frame2", "Specify date");
    auto *frameLayout = new QVBoxLayout(frame);
    for (QWidget *option : QWidgetList{m_examine, m_allData, m_dates}) {
        keepRoomWhenHidden(option);
        frameLayout->addWidget(option);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lists, 1);
    layout->addWidget(frame);
    layout->addLayout(m_buttons.row);
    layout->addWidget(m_progress);
    layout->addWidget(m_rangeStatus);
    layout->addWidget(m_status);
}

void HistoryWindow::setUpDates(QDate startDate)
{
    const QDate today = m_services.clock.today();
    m_startDate->setMaximumDate(today.addDays(1));
    m_startDate->setDate(std::min(startDate, today.addDays(-1)));
    m_endDate->setDateRange(m_startDate->date(), today.addDays(7));
    m_endDate->setDate(today);
    connect(m_startDate, &QDateEdit::dateChanged, m_endDate, &QDateEdit::setMinimumDate);
    connect(m_startDate, &QDateEdit::dateChanged, this, &HistoryWindow::startDateChanged);
}

void HistoryWindow::connectControls()
{
    connect(m_allData, &QCheckBox::toggled, this, [this] { chooseOption(m_allData, m_examine); });
    connect(m_examine, &QCheckBox::toggled, this, [this] {
        if (m_examine->isChecked() && examineNotPossible())
            m_examine->setChecked(false);
        else
            chooseOption(m_examine, m_allData);
    });
    connect(&m_lists->table(), &GridModel::tickChanged, this, [this](int row) {
        if (m_examine->isChecked() && m_lists->rows().at(row).ticked && examineNotPossible())
            m_lists->table().setTicked(row, false);
    });

    connect(m_buttons.start, &QPushButton::clicked, this, &HistoryWindow::start);
    connect(m_buttons.stop, &QPushButton::clicked, this, &HistoryWindow::stop);
    connect(m_buttons.report, &QPushButton::clicked, this, [this] {
        if (m_followUps.showReport(this).value_or(false))
            startRetry();
    });

    // In this order, so that afterJob() can tell that the window is about to close.
    connect(&m_job, &Job::started, this, &HistoryWindow::updateControls);
    connect(&m_job, &Job::finished, this, &HistoryWindow::afterJob);
    refuseCloseDuring(m_job, m_services.prompts);
}

void HistoryWindow::store()
{
    m_lists->saveTicks();
}

HistoryOptions HistoryWindow::options() const
{
    if (m_examine->isChecked() || m_allData->isChecked())
        return {.mode = m_examine->isChecked() ? Mode::FromLastStored : Mode::AllData};
    return {.dates = {m_startDate->date(), m_endDate->date()}};
}

void HistoryWindow::setOptions(const HistoryOptions &options)
{
    m_allData->setChecked(options.mode == Mode::AllData);
    m_examine->setChecked(options.mode == Mode::FromLastStored);
    if (options.mode == Mode::BetweenDates) {
        m_startDate->setDate(options.dates.first);
        m_endDate->setDate(options.dates.last);
    }
}

void HistoryWindow::chooseOption(QCheckBox *option, QCheckBox *other)
{
    if (option->isChecked()) {
        other->setChecked(false);
        m_endDate->setDate(m_services.clock.today());
    }
    m_examine->setHidden(m_allData->isChecked());
    m_allData->setHidden(m_examine->isChecked());
    m_dates->setHidden(m_allData->isChecked() || m_examine->isChecked());
}

bool HistoryWindow::examineNotPossible()
{
    if (std::ranges::all_of(m_lists->tickedLists(), canBeExamined,
                            [](const SymbolList &list) { return list.target.format; }))
        return false;
    m_services.prompts.inform("Examening the files is only possible with:\nStockguru PRN format\n"
                              "ASCII format\nMetastock format\nAdvanced Get format\n",
                              Prompts::Icon::Critical);
    return true;
}

Task<> HistoryWindow::download(HistoryOptions options)
{
    if (m_job.isRunning())
        co_return;
    Wakeup over;
    connect(this, &HistoryWindow::runEnded, &over, &Wakeup::wake);
    connect(this, &HistoryWindow::closed, &over, &Wakeup::wake);
    setOptions(options);
    if (this->options().mode == options.mode && start())
        co_await over;
}

bool HistoryWindow::start()
{
    if (m_examine->isChecked() && examineNotPossible())
        return false;
    // A date that is still being typed counts too.
    m_startDate->interpretText();
    m_endDate->interpretText();

    const QList<SymbolList> lists = m_lists->tickedLists();
    m_listIds.emplace();
    for (const SymbolList &list : lists)
        *m_listIds += list.id;
    startJob([lists, chosen = options()](HistoryRun &run) { return run.download(lists, chosen); });
    return true;
}

void HistoryWindow::startRetry()
{
    const std::shared_ptr<const HistoryRun> lastRun = std::move(m_run);
    startJob([lastRun](HistoryRun &run) { return run.downloadMissing(lastRun.get()); });
}

void HistoryWindow::startJob(Start start)
{
    if (!m_askingOnce)
        m_askingOnce.emplace(m_services.database);
    m_job.start(
        [this, start = std::move(start)](std::stop_token stop) { return run(start, std::move(stop)); });
}

Task<> HistoryWindow::run(Start start, std::stop_token stop)
{
    m_status->setText(MessagePanel, {});
    if (loadBeforeRun(m_services.database, m_services.prompts, m_services.settings) == StepResult::Aborted)
        co_return;
    m_run = std::make_unique<HistoryRun>(m_services, m_writers, stop);
    const HistoryRun *run = m_run.get();
    connect(run, &HistoryRun::phaseChanged, m_status, m_status->setter(PhasePanel));
    connect(run, &HistoryRun::detailChanged, m_status, m_status->setter(DetailPanel));
    connect(run, &HistoryRun::progressChanged, m_progress, progressSetter(m_progress));
    connect(run, &HistoryRun::listStarted, m_lists, &ListGrid::showDownloading);
    connect(run, &HistoryRun::retryStarted, this, [this] { m_examine->setChecked(false); });
    connect(run, &HistoryRun::rangeStarted, this, [this](QDate first, QDate last) {
        m_rangeStatus->setText(FirstDayPanel, dateText(first));
        m_rangeStatus->setText(LastDayPanel, dateText(last));
    });

    const HistoryRun::Result result = co_await start(*m_run);
    m_status->setText(MessagePanel, result.messages.join(u'\n'));
    m_concluding = true;
    m_showsReport = result.missingAfterRetry;
    m_downloadCurrent |= result.downloadCurrent;
}

void HistoryWindow::stop()
{
    m_status->setText(PhasePanel, "Disconnecting...");
    m_status->setText(DetailPanel, "Please Wait...");
    unsetCursor();
    m_job.stop();
}

void HistoryWindow::afterJob()
{
    updateControls();
    if (std::exchange(m_showsReport, false) && !isClosing()) {
        const std::optional<bool> retry = m_followUps.showReport(this);
        if (!retry.has_value())
            return; // the window has gone
        if (*retry)
            return startRetry();
    }

    const std::optional<QList<int>> listIds = std::exchange(m_listIds, std::nullopt);
    const QDate today = m_services.clock.today();
    if (listIds && m_endDate->date() == today)
        m_services.settingsStore.writeSetting("datum", today.toString(Qt::ISODate));
    if (listIds && !isClosing() && std::exchange(m_downloadCurrent, false))
        runClosingDownload(*listIds);
    else
        endRun();
}

Task<> HistoryWindow::runClosingDownload(QList<int> listIds)
{
    // Nothing may be started here any more, but the window can be closed meanwhile.
    const QPointer<HistoryWindow> window(this);
    setEnabled(false);
    m_services.prompts.inform("The current quotes must be downloaded now to set the dates correct",
                              Prompts::Icon::Information);
    co_await m_followUps.downloadCurrentQuotes(listIds);
    if (window) {
        endRun();
        close();
    }
}

void HistoryWindow::endRun()
{
    m_askingOnce.reset();
    m_concluding = false;
    emit runEnded();
}

void HistoryWindow::updateControls()
{
    const bool running = m_job.isRunning();
    for (QWidget *control :
         QWidgetList{m_buttons.start, m_buttons.report, m_buttons.finished, m_examine, m_allData, m_dates})
        control->setEnabled(!running);
    m_buttons.stop->setVisible(running);
    setCursor(running ? Qt::BusyCursor : Qt::ArrowCursor);

    m_lists->showDownloading(0);
    m_progress->reset();
    m_status->setText(PhasePanel, {});
    m_status->setText(DetailPanel, {});
    m_rangeStatus->setText(FromPanel, running ? QString("Downloading from") : QString());
    m_rangeStatus->setText(FirstDayPanel, {});
    m_rangeStatus->setText(ToPanel, running ? QString("to") : QString());
    m_rangeStatus->setText(LastDayPanel, {});
}

} // namespace tarvello
