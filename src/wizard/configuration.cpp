#include "wizard/configuration.h"

#include "platform/files.h"
#include "wizard/listbuilder.h"
#include "wizard/marketserver.h"

namespace tarvello {

Configuration::Configuration(Services &services, const Vestrum &vestrum, WizardState &state)
    : m_services(services)
    , m_vestrum(vestrum)
    , m_state(state)
{}

Task<bool> Configuration::run(std::stop_token stop)
{
    tryQuietly([this] { files::makeFolder(paths::resolve(m_state.baseFolder)); });
    emit marketChanged("Downloading Market Information..");
    m_state.serverFolder = co_await MarketServer::findFolder(m_services.http, stop);
    emit marketChanged({});
    // The chosen markets' lists take the place of the daily download's earlier ones.
    m_services.database.attempt(m_services.prompts, [this] { m_services.lists.clearDownloads(); });
    storeExportPresets(m_services.database, m_services.prompts, {m_state.format->preset}, m_state.baseFolder);

    int successes = 0;
    do {
        for (ChosenMarket &chosen : m_state.markets)
            successes += co_await setUp(&chosen, stop);
    } while (successes == 0 && !stop.stop_requested() && userRetries());

    if (successes > 1)
        m_services.settingsStore.writeFlag("Multiplelists", true);
    co_return successes > 0;
}

Task<bool> Configuration::setUp(ChosenMarket *chosen, std::stop_token stop)
{
    const WizardMarket &market = *chosen->market;
    emit marketChanged("Downloading " + market.name.toString());

    // The one file that is long enough to need a sign of life.
    MarketServer::Progress progress;
    if (market.code == u"aas")
        progress = [this](qint64 received, qint64) { emit detailChanged(QString::number(received)); };

    MarketServer server(m_services, m_state.serverFolder);
    const QByteArray file = co_await server.fetch(market.code.toString() + ".txt", progress, stop);
    chosen->listFailed = file.isEmpty() || file.toUpper().contains("<HTML>");
    if (chosen->listFailed)
        co_return false;

    if (market.hasListSettings) {
        const QString number = QString::number(market.listNumber);
        m_services.settingsStore.writeSetting("list" + number, market.name.toString());
        m_services.settingsStore.writeFlag("DList" + number, true);
    }
    ListBuilder builder(m_services, m_vestrum, m_state, *chosen);
    connect(&builder, &ListBuilder::detailChanged, this, &Configuration::detailChanged);
    co_await builder.createMarketLists(file);
    emit marketChanged({});
    co_return true;
}

bool Configuration::userRetries()
{
    if (!m_services.http.hosts().isSet(Host::Update)
        && !m_services.http.hosts().isSet(Host::UpdateSecondary)) {
        m_services.prompts.inform(Hosts::missingHostMessage(Host::Update), Prompts::Icon::Critical);
        return false;
    }
    return MarketServer::askToRetry(m_services.prompts,
                                    "Please check your firewall; unable to connect to the internet");
}

} // namespace tarvello
