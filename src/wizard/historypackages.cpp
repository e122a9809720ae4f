#include "wizard/historypackages.h"

#include "platform/files.h"
#include "wizard/packageexport.h"

namespace tarvello {

HistoryPackages::HistoryPackages(Services &services, const WriterCatalog &writers, WizardState &state,
                                 std::stop_token stop)
    : m_services(services)
    , m_writers(writers)
    , m_state(state)
    , m_stop(std::move(stop))
    , m_server(services, state.serverFolder)
{}

Task<HistoryPackages::Outcome> HistoryPackages::load(IndexFolders indexFolders)
{
    emit phaseChanged("Downloading data...");
    while (!co_await downloadAll() && !m_stop.stop_requested()) {
        if (!userRetries())
            co_return Outcome::GivenUp;
    }
    if (!m_stop.stop_requested())
        co_await extractPackages(indexFolders);

    const bool complete = std::ranges::none_of(m_state.markets, [](const ChosenMarket &chosen) {
        return chosen.listFailed || chosen.packageFailed;
    });
    if (complete && !m_stop.stop_requested())
        co_await findPackageDate();
    if (m_stop.stop_requested())
        co_return Outcome::Stopped;
    co_return complete ? Outcome::Complete : Outcome::Incomplete;
}

Task<bool> HistoryPackages::downloadAll()
{
    bool tried = false;
    for (ChosenMarket &chosen : m_state.markets) {
        if (chosen.listFailed || m_stop.stop_requested())
            continue;
        tried = true;
        chosen.packageFailed = !co_await downloadAndStart(chosen.market);
    }
    co_return !tried || !m_started.empty();
}

Task<bool> HistoryPackages::downloadAndStart(const WizardMarket *market)
{
    emit detailChanged("Downloading " + market->name.toString());
    if (!m_scratch.isValid() || !tryQuietly([&] { files::makeFolder(folderOf(*market)); }))
        co_return false;

    const QString name = market->code.toString() + ".exe";
    const QString path = folderOf(*market) + u'/' + name;
    const HttpAnswer answer = co_await m_server.downloadProgram(
        name, path,
        [this](qint64 received, qint64 announced) { emit downloadProgressed(received, announced); }, m_stop);
    emit downloadEnded(answer.ok());
    if (!answer.ok() || m_stop.stop_requested())
        co_return false;

    // It unpacks while the next one downloads.
    m_started.try_emplace(market, path);
    co_return true;
}

bool HistoryPackages::userRetries()
{
    if (m_services.deployment.updatePublicKey.isEmpty()) {
        m_services.prompts.inform("No public key is set under [updates] in tarvello.ini",
                                  Prompts::Icon::Critical);
        return false;
    }
    return MarketServer::askToRetry(m_services.prompts, "Unable to connect to the internet");
}

Task<> HistoryPackages::extractPackages(IndexFolders indexFolders)
{
    emit extractionStarted();
    emit phaseChanged("Extracting...");
    emit detailChanged({});
    const RunGate::Turn turn = co_await m_services.runGate.enter(m_stop);
    const bool ready = turn
                       && (!m_state.isMetastockChosen()
                           || indexFolders(paths::withoutSeparator(
                               presetFolder(ExportPreset::Metastock, m_state.baseFolder))));

    for (ChosenMarket &chosen : m_state.markets) {
        if (m_started.contains(chosen.market))
            chosen.packageFailed = !ready || !co_await exportPackage(&chosen);
    }
}

Task<bool> HistoryPackages::exportPackage(const ChosenMarket *chosen)
{
    if (!co_await m_started.at(chosen->market).succeeds(m_stop) || m_stop.stop_requested())
        co_return false;

    PackageExport package(m_services, m_writers, *chosen, m_stop);
    connect(&package, &PackageExport::phaseChanged, this, &HistoryPackages::phaseChanged);
    connect(&package, &PackageExport::detailChanged, this, &HistoryPackages::detailChanged);
    const PackageExport::Result result = co_await package.exportPackageFolder(folderOf(*chosen->market));
    m_lastDayFound = std::max(m_lastDayFound, result.lastDay);
    co_return result.complete;
}

Task<> HistoryPackages::findPackageDate()
{
    const QByteArray text = co_await m_server.fetch("date.txt", {}, m_stop);
    const QDate published =
        text.size() == 10 ? QDate::fromString(QString::fromLatin1(text), u"yyyy/MM/dd") : QDate();
    if (published.isValid()) {
        m_services.settingsStore.writeSetting("datum", published.toString(Qt::ISODate));
        m_state.packageDate = published;
    } else {
        m_state.packageDate = m_lastDayFound.isValid() ? m_lastDayFound : m_services.clock.today();
    }
}

} // namespace tarvello
