#include "runs/windows/forexwindow.h"

#include "platform/codepage.h"
#include "runs/windows/factordialog.h"
#include "runs/windows/forexgrid.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace tarvello {

namespace {

enum Panel { StatusPanel, ProblemPanel, PanelCount };
constexpr qsizetype longestSymbol = 30;
constexpr int helpContext = 140;

QGroupBox *buttonFrame(const QString &title, const QList<QPushButton *> &buttons)
{
    auto *frame = new QGroupBox(title);
    frame->setLayout(buttonRow({buttons.begin(), buttons.end()}, {}));
    return frame;
}

/// A row of options of which one is selected. `choose` is told of every click.
QLayout *optionRow(QWidget *window, const QString &objectName, const QStringList &captions, int selected,
                   const std::function<void(int)> &choose)
{
    auto *group = new QButtonGroup(window);
    QList<QWidget *> options;
    for (int index = 0; index < captions.size(); ++index) {
        auto *option = named<QRadioButton>(QString("%1_%2").arg(objectName).arg(index), captions.at(index));
        option->setChecked(index == selected);
        group->addButton(option, index);
        options += option;
    }
    QObject::connect(group, &QButtonGroup::idClicked, window, choose);
    return buttonRow(options, {});
}

} // namespace

ForexWindow::ForexWindow(const TickServices &services, Terminal &terminal)
    : ChildWindow("frmForex", "Forex DDE Reciever", Image::Product, {880, 620})
    , m_services(services.services)
    , m_pairs(m_services.database)
    , m_receiver(services, terminal)
    , m_job(m_services.prompts, "Command7_Click of Form frmForex")
    , m_grid(new ForexGrid)
    , m_folder(makeLabel("Label5", m_receiver.settings().folder))
    , m_connectButton(makeButton("Command7", "&Connect", &ForexWindow::connectToTerminal))
    , m_disconnectButton(makeButton("Command8", "D&isconnect", &ForexWindow::disconnectFromTerminal))
    , m_pairButtons{makeButton("Command10", "&Add", &ForexWindow::addPair),
                    makeButton("Command1", "&Delete", &ForexWindow::deletePair),
                    makeButton("Command5", "&Edit", &ForexWindow::editPair),
                    makeButton("Command6", "&Load", &ForexWindow::loadSet)}
    , m_folderButton(makeButton("Command2", "C&hange", &ForexWindow::changeFolder))
    , m_startButton(makeButton("Command4", "&Start", &ForexWindow::startExport))
    , m_stopButton(makeButton("Command9", "S&top", &ForexWindow::stopExport))
    , m_status(new StatusPanels("StatusBar1", PanelCount))
{
    auto *closeButton = named<QPushButton>("Command3", "&Close");
    auto *frames = new QHBoxLayout;
    frames->addWidget(buttonFrame("DDE Server", {m_connectButton, m_disconnectButton}));
    frames->addWidget(buttonFrame("Symbols", m_pairButtons), 1);
    m_status->setStretch(ProblemPanel, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(frames);
    layout->addWidget(makeOptionsFrame());
    layout->addLayout(buttonRow({}, {closeButton}));
    layout->addWidget(m_status);

    // The window has no help button: F1 alone opens its page.
    addHelpKey(m_services, helpContext, this);
    stopOnClose(m_job);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_job, &Job::started, this, &ForexWindow::setButtons);
    connect(&m_job, &Job::finished, this, &ForexWindow::setButtons);
    connect(&m_receiver, &ForexReceiver::stateChanged, this, &ForexWindow::setButtons);
    connect(&m_receiver, &ForexReceiver::statusChanged, m_status, m_status->setter(StatusPanel));
    connect(&m_receiver, &ForexReceiver::problemMet, m_status, m_status->setter(ProblemPanel));
    connect(&m_receiver, &ForexReceiver::valueChanged, m_grid, &ForexGrid::showValue);
    connect(&terminal, &Terminal::linksLost, this, [this](const QString &description) {
        disconnectFromTerminal();
        m_services.prompts.inform(description);
    });

    tryQuietly([this] {
        if (m_pairs.pairs().isEmpty())
            addDefaultPairs(m_services.database);
    });
    refreshList();
    setButtons();
}

QPushButton *ForexWindow::makeButton(const QString &objectName, const QString &caption,
                                     void (ForexWindow::*handler)())
{
    auto *button = named<QPushButton>(objectName, caption);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

QGroupBox *ForexWindow::makeOptionsFrame()
{
    m_folder->setWordWrap(true);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_folderButton);

    auto *frame = new QGroupBox("Metastock export options");
    auto *form = new QFormLayout(frame);
    form->addRow("Calculate trade price as:", makeRuleOptions());
    form->addRow("Folder:", folderRow);
    form->addRow(makeStartOptions());
    form->addRow(buttonRow({m_startButton, m_stopButton}, {}));
    return frame;
}

QLayout *ForexWindow::makeRuleOptions()
{
    return optionRow(this, "Option1", {"Bid", "Ask", "(Bid + Ask) /2"},
                     qToUnderlying(m_receiver.settings().rule) - 1,
                     [this](int index) { m_receiver.setPriceRule(PriceRule(index + 1)); });
}

QLayout *ForexWindow::makeStartOptions()
{
    return optionRow(this, "Option2", {"Start exporting on connect", "Start exporting manual"},
                     m_receiver.settings().exportOnConnect ? 0 : 1, [this](int index) {
                         m_receiver.setExportOnConnect(index == 0);
                         if (m_receiver.isConnected())
                             m_receiver.startExport();
                     });
}

void ForexWindow::aboutToClose()
{
    m_receiver.disconnectFromTerminal();
}

void ForexWindow::store()
{
    m_receiver.settings().save(m_services.settingsStore, m_shownSettings);
}

void ForexWindow::refreshList()
{
    QList<ForexPair> pairs;
    runProcedure(m_services.prompts, "fillListview ", [&] { pairs = m_pairs.pairs(); });
    std::ranges::stable_sort(pairs, {}, [](const ForexPair &pair) { return pair.symbol.toCaseFolded(); });
    showPairs(pairs);
}

void ForexWindow::showPairs(const QList<ForexPair> &pairs)
{
    m_receiver.setPairs(pairs);
    m_grid->showPairs(pairs);
}

void ForexWindow::addPair()
{
    const QString symbol = QInputDialog::getText(this, "Add new symbol", "Enter symbol").left(longestSymbol);
    if (symbol.trimmed().isEmpty())
        return;
    m_services.database.attempt(m_services.prompts, [&] { m_pairs.addSymbol(symbol); });
    refreshList();
}

void ForexWindow::deletePair()
{
    const std::optional<int> index = m_grid->selectedPair();
    const QString question = QString("Are you sure you want to delete this symbol") + crlf;
    if (!index || !m_services.prompts.confirm(question, Prompts::Icon::Critical, Prompts::Button::No))
        return;
    if (m_services.database.attempt(m_services.prompts,
                                    [&] { m_pairs.deleteSymbol(m_receiver.pairs().at(*index).pair.symbol); })
        == StepResult::Done)
        refreshList();
}

void ForexWindow::editPair()
{
    const std::optional<int> index = m_grid->selectedPair();
    if (!index)
        return;
    delete findChild<FactorDialog *>();

    const ForexPair pair = m_receiver.pairs().at(*index).pair;
    auto *dialog =
        new FactorDialog(m_services.prompts, pair.symbol, pair.factor.kind, m_grid->factorOf(*index), this);
    connect(dialog, &FactorDialog::factorChosen, this, [this, pair](PriceFactor factor, const QString &text) {
        m_services.database.attempt(m_services.prompts, [&] {
            if (const int edited = m_receiver.setFactor(pair.symbol, factor); edited >= 0)
                m_grid->showFactor(edited, factor.kind, text);
        });
    });
    dialog->show();
}

void ForexWindow::loadSet()
{
    const QString path = m_services.prompts.chooseFileToOpen({.filter = "Symbol Set Files (*.set)"});
    if (path.isEmpty())
        return;
    showPairs({});
    bool loaded = false;
    tryQuietly([&] {
        loaded = m_services.database.attemptWhileHeld(m_services.prompts, [&] {
            const WaitCursor hourglass;
            addPairsOfSetFile(m_services.database, path);
        }) == StepResult::Done;
    });
    if (loaded)
        refreshList();
    else
        m_services.prompts.inform("Unable to import the set", Prompts::Icon::Critical);
}

void ForexWindow::connectToTerminal()
{
    m_job.start([this](std::stop_token stop) { return m_receiver.connectToTerminal(std::move(stop)); });
}

void ForexWindow::disconnectFromTerminal()
{
    m_job.stop();
    m_receiver.disconnectFromTerminal();
}

void ForexWindow::changeFolder()
{
    const QString folder =
        m_services.prompts.chooseFolder("Choose folder", paths::normalizePath(m_receiver.settings().folder));
    if (folder.trimmed().isEmpty())
        return;
    m_folder->setText(folder);
    m_receiver.changeFolder(folder);
}

void ForexWindow::startExport()
{
    if (m_connectButton->isEnabled())
        m_services.prompts.inform("First start the DDE connection");
    m_receiver.startExport();
}

void ForexWindow::setButtons()
{
    const bool connecting = m_job.isRunning();
    const bool disconnected = !connecting && !m_receiver.isConnected();
    m_connectButton->setEnabled(disconnected);
    m_disconnectButton->setEnabled(!connecting && m_receiver.isConnected());
    for (QPushButton *button : std::as_const(m_pairButtons))
        button->setEnabled(disconnected);
    m_folderButton->setEnabled(disconnected);
    m_startButton->setEnabled(!m_receiver.isExporting());
    m_stopButton->setEnabled(m_receiver.isExporting());
}

} // namespace tarvello
