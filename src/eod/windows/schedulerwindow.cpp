#include "eod/windows/schedulerwindow.h"

#include "eod/scheduler.h"
#include "eod/windows/scheduledialog.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/help.h"
#include "ui/listchooser.h"
#include "ui/modaldialog.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QProgressBar>

namespace tarvello {

namespace {

constexpr int helpContext = 70;
constexpr int nextDownloadColumn = 4;
constexpr int statusColumn = 5;
enum Panel { PhasePanel, DetailPanel, MessagePanel, PanelCount };

GridRow rowOf(const SymbolList &list)
{
    const Schedule &schedule = list.schedule;
    const ExportTarget &target = list.target;
    return {.cells = {list.name, timeText(schedule.start), timeText(schedule.stop),
                      timeText(schedule.interval), QString(), QString(),
                      QString::number(int(schedule.skipWeekend)), exportFormatName(target.format),
                      target.folder, target.extension, target.openInterest ? QString("Yes") : QString("No")},
            .id = list.id};
}

QString dateAndTimeText(const QDateTime &moment)
{
    return QLocale().toString(moment.date(), QLocale::ShortFormat) + moment.toString(u" hh:mm:ss");
}

} // namespace

SchedulerWindow::SchedulerWindow(Services &services, const WriterCatalog &writers)
    : ChildWindow("Autodownload2", "Scheduled End of Day Data Downloader", Image::Scheduler, {1180, 460})
    , m_services(services)
    , m_writers(writers)
    , m_job(services.prompts, "Timer1_Timer of Form Autodownload2")
    , m_lists(new Grid("ListView1", {"Name", "Start Time", "End Time", "Interval", "Next Download", "Status",
                                     "weekend", "Export Format", "Folder", "Extension", "OI"}))
    , m_addButton(named<QPushButton>("btnAdd", "&Add List"))
    , m_deleteButton(named<QPushButton>("btnDelete", "&Delete List"))
    , m_propertiesButton(named<QPushButton>("btnModify", "&Properties"))
    , m_startNowButton(named<QPushButton>("Command1", "&Start download now"))
    , m_startTomorrowButton(named<QPushButton>("isButton1", "&Start download tomorrow"))
    , m_stopButton(named<QPushButton>("commandstoppen", "S&top download"))
    , m_progress(makeProgressBar("ProgressBar1"))
    , m_status(new StatusPanels("StatusBar1", PanelCount))
{
    layOut();
    m_lists->table().setRowIcon(iconOf(Image::List));
    m_lists->sortByColumn(0, Qt::AscendingOrder);
    m_stopButton->setCursor(Qt::ArrowCursor);
    refill(0);

    refuseCloseDuring(m_job, services.prompts);
    connect(m_addButton, &QPushButton::clicked, this, &SchedulerWindow::addList);
    connect(m_deleteButton, &QPushButton::clicked, this, &SchedulerWindow::deleteList);
    connect(m_propertiesButton, &QPushButton::clicked, this, &SchedulerWindow::editSchedule);
    connect(m_lists, &Grid::doubleClicked, m_propertiesButton, &QPushButton::click);
    connect(m_startNowButton, &QPushButton::clicked, this, [this] { start(FirstDay::Today); });
    connect(m_startTomorrowButton, &QPushButton::clicked, this, [this] { start(FirstDay::Tomorrow); });
    connect(m_stopButton, &QPushButton::clicked, this, &SchedulerWindow::stop);
    connect(&m_job, &Job::started, this, &SchedulerWindow::updateControls);
    connect(&m_job, &Job::finished, this, &SchedulerWindow::updateControls);
}

void SchedulerWindow::layOut()
{
    auto *finished = named<QPushButton>("Command3", "&Finished");
    connect(finished, &QPushButton::clicked, this, &QWidget::close);

    auto *frame = named<QGroupBox>("FrameCurrent", "Lists to download: ");
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_lists);
    frameLayout->addLayout(buttonRow({m_addButton, m_deleteButton, m_propertiesButton}, {}));
    frameLayout->addLayout(buttonRow({m_startNowButton, m_startTomorrowButton, m_stopButton},
                                     {new HelpButton(m_services, helpContext, this), finished}));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    m_status->setStretch(MessagePanel, 2);
}

void SchedulerWindow::store()
{
    // A scheduled list is ticked for the manual download too.
    QHash<int, bool> ticks;
    for (const int id : listIds())
        ticks.insert(id, true);
    m_services.lists.saveTicks(ticks);
}

void SchedulerWindow::refill(int listToSelect)
{
    // Lists that cannot be read now stay as they were shown.
    if (const std::optional<QList<SymbolList>> lists =
            m_services.lists.readLists(ListStore::Filter::Scheduled)) {
        QList<GridRow> rows;
        for (const SymbolList &list : *lists)
            rows += rowOf(list);
        m_lists->setRows(rows);
    }
    m_lists->goToRow(std::max(m_lists->table().rowOf(listToSelect), 0));

    // These two are empty until the scheduler is on.
    const auto makeRoom = [this](int column, const QString &text) {
        const int width = m_lists->fontMetrics().horizontalAdvance(text + "MM");
        m_lists->setColumnWidth(column, std::max(width, m_lists->columnWidth(column)));
    };
    makeRoom(nextDownloadColumn, dateAndTimeText(QDate(2000, 12, 28).startOfDay()));
    makeRoom(statusColumn, "Downloading....");
    updateControls();
}

QList<int> SchedulerWindow::listIds() const
{
    QList<int> ids;
    for (const GridRow &row : m_lists->rows())
        ids += row.id;
    return ids;
}

void SchedulerWindow::setCell(int listId, int column, const QString &text)
{
    if (const int row = m_lists->table().rowOf(listId); row >= 0)
        m_lists->table().setCell(row, column, text);
}

void SchedulerWindow::addList()
{
    const int id = ListChooser::choose(m_services, ListChooser::Purpose::Schedule, this);
    // Abort and Ignore end it: the list was not scheduled, and the user was told so.
    if (id == 0 || !m_services.lists.setDownloadScheduled(id, true))
        return;
    if (std::optional<SymbolList> list = m_services.lists.getList(id)) {
        list->schedule = {};
        if (!ModalDialog<ScheduleDialog>(m_services, *list, this).exec().has_value())
            return; // the window has gone
    }
    refill(id);
}

void SchedulerWindow::deleteList()
{
    const int id = m_lists->selectedId();
    if (id == 0
        || !m_services.prompts.confirm("Are you sure you want to delete this list\n", Prompts::Icon::Critical,
                                       Prompts::Button::No))
        return;
    m_services.lists.setDownloadScheduled(id, false);
    refill(0);
}

void SchedulerWindow::editSchedule()
{
    const int id = m_lists->selectedId();
    if (const std::optional<SymbolList> list = m_services.lists.getList(id)) {
        if (!ModalDialog<ScheduleDialog>(m_services, *list, this).exec().has_value())
            return; // the window has gone
    }
    refill(id);
}

void SchedulerWindow::start(FirstDay firstDay)
{
    // Other windows may have renamed or deleted a list.
    refill(m_lists->selectedId());
    m_status->setText(MessagePanel, {});
    m_job.start([this, firstDay](std::stop_token stop) { return run(firstDay, std::move(stop)); });
}

void SchedulerWindow::stop()
{
    m_job.stop();
    m_status->setText(MessagePanel, {});
    updateControls();
}

Task<> SchedulerWindow::run(FirstDay firstDay, std::stop_token stop)
{
    Scheduler scheduler(m_services, m_writers, stop);
    connect(&scheduler, &Scheduler::nextDownloadChanged, this, [this](int id, const QDateTime &time) {
        setCell(id, nextDownloadColumn, dateAndTimeText(time));
    });
    connect(&scheduler, &Scheduler::statusChanged, this,
            [this](int id, const QString &text) { setCell(id, statusColumn, text); });
    connect(&scheduler, &Scheduler::runStarted, this, [this] { setCursor(Qt::BusyCursor); });
    connect(&scheduler, &Scheduler::phaseChanged, m_status, m_status->setter(PhasePanel));
    connect(&scheduler, &Scheduler::detailChanged, m_status, m_status->setter(DetailPanel));
    connect(&scheduler, &Scheduler::messagesChanged, m_status, m_status->setter(MessagePanel));
    connect(&scheduler, &Scheduler::progressChanged, m_progress, progressSetter(m_progress));

    co_await scheduler.run(m_services.lists.lists(ListStore::Filter::Scheduled), firstDay,
                           [this] { return listIds(); });
}

void SchedulerWindow::updateControls()
{
    const bool idle = !m_job.isRunning();
    const bool on = !idle && !m_job.isStopping();
    for (QPushButton *button : {m_addButton, m_startNowButton, m_startTomorrowButton})
        button->setEnabled(idle);
    for (QPushButton *button : {m_deleteButton, m_propertiesButton})
        button->setEnabled(idle && m_lists->rowCount() > 0);
    m_stopButton->setEnabled(on);
    if (on)
        return;

    unsetCursor();
    for (const int id : listIds())
        setCell(id, statusColumn, {});
    m_progress->reset();
    m_status->setText(PhasePanel, idle ? QString() : QString("Disconnecting..."));
    m_status->setText(DetailPanel, idle ? QString() : QString("Please Wait..."));
}

} // namespace tarvello
