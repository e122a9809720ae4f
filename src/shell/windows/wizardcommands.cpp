#include "shell/windows/wizardcommands.h"

#include "metastock/windows/folderindexdialog.h"
#include "shell/windows/historycommands.h"
#include "shell/windows/livecommands.h"
#include "shell/windows/mainwindow.h"
#include "wizard/windows/guidepage.h"
#include "wizard/windows/synchroniser.h"

#include <QPointer>

namespace tarvello {

WizardCommands::WizardCommands(Services &services, MetaStockServices &metaStock, const WriterCatalog &writers,
                               Windows windows)
    : m_services(services)
    , m_metaStock(metaStock)
    , m_writers(writers)
    , m_windows(windows)
{
    windows.main.bind(Command::EasyConfiguration, [this] { runEasyConfiguration(); });
    windows.main.bind(Command::Synchronize, [this] {
        const auto listMarket = [this](QString market, std::stop_token stop) {
            return m_windows.symbols.listMarket(std::move(market), std::move(stop));
        };
        runMarketSynchroniser(m_services, listMarket, &m_windows.main);
    });
    connect(&windows.symbols, &SymbolWindows::easyConfigurationRequested, this,
            &WizardCommands::runEasyConfiguration);
    connect(&windows.symbols, &SymbolWindows::guideRequested, this, &WizardCommands::startGuide);
    connect(&windows.symbols, &SymbolWindows::guideResumed, this, &WizardCommands::continueGuide);
}

void WizardCommands::runEasyConfiguration()
{
    const auto indexFolders = [this](const QString &root, QWidget *parent) {
        return ModalDialog<FolderIndexDialog>(m_services, m_metaStock.vestrum, root, parent).exec()
               == QDialog::Accepted;
    };
    const WizardEnd end = showWizardPages(m_services, m_metaStock, m_writers, indexFolders, &m_windows.main);
    // A wizard that stored nothing changes nothing, not even in an open window, so nothing is read again.
    if (!end.configured)
        return;
    m_windows.symbols.refreshStartPage();
    if (end.remaining)
        downloadRemainingDays(*end.remaining);
    else
        loadSettings();
}

Task<> WizardCommands::downloadRemainingDays(RemainingDays remaining)
{
    // A downloader that is open does not know the new lists, and stores its old ticks when it closes.
    auto *open = m_windows.main.workspace().find<HistoryWindow>();
    const bool isReady = (!open || open->close()) && m_services.database.attempt(m_services.prompts, [&] {
        m_services.lists.clearDownloads();
        for (const int id : std::as_const(remaining.listIds))
            m_services.lists.setDownload(id, true);
    }) == StepResult::Done;

    const QPointer alive(this);
    const QDate today = m_services.clock.today();
    if (isReady)
        co_await m_windows.history.download({.dates = {std::min(remaining.firstDay, today), today}});

    // Only now, so that these days go wherever the packages went.
    if (alive)
        loadSettings();
}

void WizardCommands::loadSettings()
{
    // The wizard stores none of the preferences, so what an open window or a run changed in them stays.
    const Settings current = m_services.settings;
    initDatabase(m_services.database, m_services.prompts, m_services.settings);
    if (current.loaded)
        forEachPreference([&](auto field) { m_services.settings.*field = current.*field; });
}

void WizardCommands::startGuide(Guide guide)
{
    if (runPage<GuidePage>(guide, GuidePage::Step::MakeList, m_services.prompts, &m_windows.main)
        == WizardPage::Next)
        m_windows.symbols.newListFor(guide);
}

void WizardCommands::continueGuide(Guide guide)
{
    if (runPage<GuidePage>(guide, GuidePage::Step::Download, m_services.prompts, &m_windows.main)
        != WizardPage::Next)
        return;
    if (guide == Guide::Intraday)
        m_windows.live.openIntradayWindow();
    else
        m_windows.history.showWindow();
}

} // namespace tarvello
