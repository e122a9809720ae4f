#include "eod/windows/currentquoteswindow.h"

#include "eod/currentquotesrun.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/listgrid.h"
#include "ui/runbuttons.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

namespace tarvello {

namespace {

constexpr int helpContext = 70;
enum Panel { PhasePanel, DetailPanel, MessagePanel, PanelCount };

} // namespace

CurrentQuotesWindow::CurrentQuotesWindow(Services &services, const WriterCatalog &writers)
    : ChildWindow("Autodownload", "Current End of Day Data Downloader", Image::CurrentQuotes, {1000, 460})
    , m_services(services)
    , m_writers(writers)
    , m_job(services.prompts, "Command1_Click of Form Autodownload")
    , m_lists(new ListGrid(services.lists))
    , m_buttons(this, new HelpButton(services, helpContext, this))
    , m_progress(makeProgressBar("ProgressBar1"))
    , m_status(new StatusPanels("StatusBar1", PanelCount))
{
    auto *frame = named<QGroupBox>("FrameCurrent", "Select Lists to download: ");
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_lists);
    frameLayout->addLayout(m_buttons.row);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);

    refuseCloseDuring(m_job, services.prompts);
    connect(m_buttons.start, &QPushButton::clicked, this, &CurrentQuotesWindow::start);
    connect(m_buttons.stop, &QPushButton::clicked, this, &CurrentQuotesWindow::stop);
    connect(m_buttons.report, &QPushButton::clicked, this, &CurrentQuotesWindow::reportRequested);
    connect(&m_job, &Job::started, this, &CurrentQuotesWindow::updateControls);
    connect(&m_job, &Job::finished, this, &CurrentQuotesWindow::updateControls);
    connect(&m_job, &Job::finished, this, &CurrentQuotesWindow::runEnded);
}

void CurrentQuotesWindow::startForcedRun(const QList<int> &listIds)
{
    m_forced = true;
    m_lists->tick(listIds);
    start();
}

void CurrentQuotesWindow::store()
{
    m_lists->saveTicks();
}

void CurrentQuotesWindow::start()
{
    if (m_lists->rowCount() == 0)
        m_services.prompts.inform("No lists to download", Prompts::Icon::Critical);
    else
        m_job.start([this](std::stop_token stop) { return run(std::move(stop)); });
}

void CurrentQuotesWindow::stop()
{
    if (m_forced) {
        m_services.prompts.inform("Please do not stop this download, it will corrupt the Metastock database.",
                                  Prompts::Icon::Critical);
        if (!m_services.prompts.confirm(" do you really want to stop downloading?", Prompts::Icon::Question))
            return;
    }
    m_job.stop();
    m_status->setText(MessagePanel, {});
    updateControls();
}

Task<> CurrentQuotesWindow::run(std::stop_token stop)
{
    m_status->setText(MessagePanel, {});
    // A click is one action, which asks once while another program holds the database. After Ignore the run
    // goes on without it, and its messages name the lists that it could not read.
    const Database::AskingOnce askingOnce(m_services.database);
    if (loadBeforeRun(m_services.database, m_services.prompts, m_services.settings) == StepResult::Aborted)
        co_return;
    CurrentQuotesRun run(m_services, m_writers, RunKind::Manual, stop);
    connect(&run, &CurrentQuotesRun::phaseChanged, m_status, m_status->setter(PhasePanel));
    connect(&run, &CurrentQuotesRun::detailChanged, m_status, m_status->setter(DetailPanel));
    connect(&run, &CurrentQuotesRun::progressChanged, m_progress, progressSetter(m_progress));
    connect(&run, &CurrentQuotesRun::listStarted, m_lists, &ListGrid::showDownloading);

    const QStringList messages = co_await run.download(m_lists->tickedLists());
    m_status->setText(MessagePanel, messages.join(u'\n'));
}

void CurrentQuotesWindow::updateControls()
{
    const bool downloading = m_job.isRunning() && !m_job.isStopping();
    m_buttons.start->setEnabled(!m_job.isRunning());
    m_buttons.stop->setVisible(downloading);
    m_buttons.report->setVisible(!downloading);
    m_buttons.finished->setEnabled(!downloading);
    setCursor(downloading ? Qt::BusyCursor : Qt::ArrowCursor);
    if (downloading)
        return;
    m_lists->showDownloading(0);
    m_progress->reset();
    m_status->setText(PhasePanel, {});
    m_status->setText(DetailPanel, {});
}

} // namespace tarvello
