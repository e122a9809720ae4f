#include "runs/windows/intradaywindow.h"

#include "core/text.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/listchooser.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace tarvello {

using namespace std::chrono_literals;

namespace {

enum Panel { StatusPanel, ProblemPanel, PanelCount };

// The settings hold the places in these two tables.
constexpr std::pair<QStringView, std::chrono::seconds> intervals[] = {
    {u"Continuous", 1s},    {u"10 seconds", 10s},   {u"30 seconds", 30s},
    {u"1 Minute", 1min},    {u"5 Minutes", 5min},   {u"10 Minutes", 10min},
    {u"20 Minutes", 20min}, {u"30 Minutes", 30min}, {u"60 Minutes", 60min},
};
constexpr std::pair<QStringView, QStringView> servers[] = {
    {u"USA", u""},         {u"UK", u"uk"},     {u"Australia", u"au"}, {u"Singapore", u"sg"},
    {u"Hong Kong", u"hk"}, {u"France", u"fr"}, {u"Italy", u"it"},     {u"Germany", u"de"},
};
constexpr int defaultInterval = 2;
constexpr int defaultServer = 0;

GridRow rowOf(const FollowedSymbol &followed, int index)
{
    GridRow row{.cells = {followed.symbol().code, followed.symbol().name}, .id = index};
    if (const Quote &quote = followed.lastQuote(); quote.date.isValid()) {
        const QTime tickTime = followed.tickTime();
        row.cells += {QString::fromLatin1(numberText(quote.close)), QString::number(dateNumber(quote.date)),
                      quote.time, QString::fromLatin1(numberText(followed.tradedVolume())),
                      tickTime.isValid() ? QString::number(timeNumber(tickTime)) : QString()};
    }
    if (followed.trend() != Trend::None)
        row.color = followed.trend() == Trend::Up ? Qt::green : Qt::red;
    return row;
}

/// The bright green of a rising price cannot be read on white.
QPalette darkened(QPalette palette)
{
    palette.setColor(QPalette::Base, QColor(0x10, 0x14, 0x1a));
    palette.setColor(QPalette::AlternateBase, QColor(0x18, 0x1e, 0x26));
    palette.setColor(QPalette::Text, Qt::white);
    return palette;
}

} // namespace

IntradayWindow::IntradayWindow(const TickServices &services)
    : ChildWindow("frmIntraday", "Intraday", Image::Intraday, {820, 560})
    , m_services(services.services)
    , m_poller(services)
    , m_job(m_services.prompts, "Timer1_Timer of Form frmIntraday")
    , m_grid(new Grid("ListView1", {"Symbol", "Name", "Last", "Date", "Time", "Volume", "time2"}))
    , m_folder(makeLabel("Label5"))
    , m_interval(named<QComboBox>("Combo1"))
    , m_server(named<QComboBox>("Combo2"))
    , m_listButton(named<QPushButton>("cmdList", "&Choose List"))
    , m_startButton(named<QPushButton>("cmdStartDownload", "&Start download"))
    , m_stopButton(named<QPushButton>("cmdStopDownload", "S&top download"))
    , m_startExportButton(named<QPushButton>("cmdStartExport", "&Start Exporting to Metastock"))
    , m_stopExportButton(named<QPushButton>("cmdStop", "S&top Exporting"))
    , m_finishedButton(named<QPushButton>("cmdFinished", "&Finished"))
    , m_status(new StatusPanels("StatusBar1", PanelCount))
{
    m_grid->setNarrowestColumn(11);
    m_grid->setPalette(darkened(palette()));
    m_grid->horizontalHeader()->setPalette(palette());
    m_status->setStretch(ProblemPanel, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow({m_listButton, m_startButton, m_stopButton}, {m_finishedButton}));
    layout->addWidget(makeOptionsFrame());
    layout->addWidget(m_status);

    refuseCloseDuring(m_job, m_services.prompts, Prompts::Icon::Information);
    connectControls();
    fillChoices();
    setButtons();
}

QGroupBox *IntradayWindow::makeOptionsFrame()
{
    m_folder->setWordWrap(true);
    auto *frame = new QGroupBox("Metastock export options");
    auto *form = new QFormLayout(frame);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_folder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    form->addRow("Folder:", m_folder);
    form->addRow("Interval:", m_interval);
    form->addRow("Server:", m_server);
    form->addRow(buttonRow({m_startExportButton, m_stopExportButton}, {}));
    return frame;
}

void IntradayWindow::fillChoices()
{
    const auto fill = [this](QComboBox *box, const auto &choices, const QString &key, int fallback) {
        const int stored = m_services.settingsStore.readNumber(key, fallback);
        for (const auto &choice : choices)
            box->addItem(choice.first.toString());
        box->setCurrentIndex(stored >= 0 && stored < box->count() ? stored : fallback);
        return box->currentIndex();
    };
    m_shownChoices = {fill(m_interval, intervals, "iinterval", defaultInterval),
                      fill(m_server, servers, "iserver", defaultServer)};
}

void IntradayWindow::connectControls()
{
    connect(m_interval, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_poller.setInterval(intervals[index].second); });
    connect(m_server, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_poller.setServer(servers[index].second.toString()); });
    connect(m_listButton, &QPushButton::clicked, this, &IntradayWindow::chooseList);
    connect(m_startButton, &QPushButton::clicked, this, &IntradayWindow::startDownload);
    connect(m_stopButton, &QPushButton::clicked, this, &IntradayWindow::stopDownload);
    connect(m_startExportButton, &QPushButton::clicked, this, [this] { setExporting(true); });
    connect(m_stopExportButton, &QPushButton::clicked, this, [this] { setExporting(false); });
    connect(m_finishedButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_job, &Job::started, this, &IntradayWindow::setButtons);
    connect(&m_job, &Job::finished, this, &IntradayWindow::onDownloadEnded);
    connect(&m_poller, &IntradayPoller::statusChanged, m_status, m_status->setter(StatusPanel));
    connect(&m_poller, &IntradayPoller::problemMet, m_status, m_status->setter(ProblemPanel));
    connect(&m_poller, &IntradayPoller::symbolChanged, this, &IntradayWindow::showSymbol);
}

void IntradayWindow::store()
{
    // A choice that could not be read shows its default, which must not go over the stored one.
    if (m_interval->currentIndex() != m_shownChoices.first)
        m_services.settingsStore.writeNumber("iinterval", m_interval->currentIndex());
    if (m_server->currentIndex() != m_shownChoices.second)
        m_services.settingsStore.writeNumber("iserver", m_server->currentIndex());
}

void IntradayWindow::chooseList()
{
    const int listId = ListChooser::choose(m_services, ListChooser::Purpose::Intraday, this);
    const std::optional<SymbolList> list = listId == 0 ? std::nullopt : m_services.lists.getList(listId);
    if (!list)
        return;

    m_poller.follow(*list);
    QList<GridRow> rows;
    for (const FollowedSymbol &followed : m_poller.symbols())
        rows += rowOf(followed, int(rows.size()));
    m_grid->setRows(std::move(rows));
    m_folder->setText(list->target.folder);
    setButtons();
}

void IntradayWindow::startDownload()
{
    if (loadBeforeRun(m_services.database, m_services.prompts, m_services.settings) == StepResult::Aborted)
        return;
    if (m_poller.folderExists())
        m_job.start([this](std::stop_token stop) { return m_poller.run(std::move(stop)); });
    else
        m_services.prompts.inform("The folder does not exist", Prompts::Icon::Critical);
}

void IntradayWindow::stopDownload()
{
    m_status->setText(StatusPanel, "Disconnecting...");
    m_job.stop();
    setButtons();
}

void IntradayWindow::onDownloadEnded()
{
    m_status->setText(StatusPanel, {});
    m_status->setText(ProblemPanel, {});
    setExporting(false);
}

void IntradayWindow::setExporting(bool exporting)
{
    m_poller.setExporting(exporting);
    setButtons();
}

void IntradayWindow::showSymbol(int index)
{
    GridModel &table = m_grid->table();
    table.setRow(table.rowOf(index), rowOf(m_poller.symbols().at(index), index));
}

void IntradayWindow::setButtons()
{
    const bool idle = !m_job.isRunning();
    const bool downloading = !idle && !m_job.isStopping();
    m_listButton->setEnabled(idle);
    m_finishedButton->setEnabled(idle);
    m_startButton->setEnabled(idle && m_grid->rowCount() > 0);
    m_stopButton->setEnabled(downloading);
    m_startExportButton->setEnabled(downloading && !m_poller.isExporting());
    m_stopExportButton->setEnabled(downloading && m_poller.isExporting());
}

} // namespace tarvello
