#include "runs/forexreceiver.h"

#include "core/text.h"

#include <QScopeGuard>

namespace tarvello {

using namespace std::chrono_literals;

namespace {

/// In the order of Topic.
constexpr std::array<QStringView, 5> topicNames = {u"BID", u"ASK", u"HIGH", u"LOW", u"TIME"};

constexpr qsizetype shortestTime = 9;

} // namespace

ForexReceiver::ForexReceiver(const TickServices &services, Terminal &terminal)
    : m_services(services.services)
    , m_charts(services.charts)
    , m_terminal(terminal)
    , m_export(services, "frmForex")
    , m_settings(ForexSettings::load(m_services.settingsStore))
{
    m_export.setFolder(m_settings.folder);
    m_nextSlice.setSingleShot(true);
    m_nextSlice.callOnTimeout([this] {
        if (!m_connecting)
            handleUpdates(QDeadlineTimer(15ms));
    });
    connect(&m_terminal, &Terminal::valueArrived, this, &ForexReceiver::enqueue);
    connect(&m_export, &TickExport::tickFailed, this, &ForexReceiver::problemMet);
}

void ForexReceiver::changeFolder(const QString &folder)
{
    m_settings.folder = folder;
    m_export.setFolder(folder);
    checkMetastockFolder();
}

void ForexReceiver::setPairs(const QList<ForexPair> &pairs)
{
    m_terminal.unlinkAll();
    m_updates.clear();
    m_pairs.clear();
    m_indexes.clear();
    for (const ForexPair &pair : pairs) {
        m_indexes.insert(pair.symbol, int(m_pairs.size()));
        m_pairs += ReceivedPair{pair};
    }
}

int ForexReceiver::setFactor(const QString &symbol, PriceFactor factor)
{
    ForexPairs(m_services.database).editSymbol(symbol, factor);
    const int index = m_indexes.value(symbol, -1);
    if (index >= 0)
        m_pairs[index].pair.factor = factor;
    return index;
}

Task<> ForexReceiver::connectToTerminal(std::stop_token stop)
{
    emit statusChanged("Connecting DDE");
    if (!m_export.folderExists()) {
        m_services.prompts.inform("Please choose a Metastock export folder");
        co_return;
    }

    m_connecting = true;
    const auto resumeUpdates = qScopeGuard([this] {
        m_connecting = false;
        m_nextSlice.start();
    });
    try {
        co_await linkAll(stop);
    } catch (const Error &error) {
        emit statusChanged({});
        if (!stop.stop_requested())
            m_services.prompts.inform(error.description());
        co_return;
    }
    emit statusChanged({});
    if (stop.stop_requested())
        co_return;
    setState(m_connected, true);
    if (m_settings.exportOnConnect)
        startExport();
}

Task<> ForexReceiver::linkAll(std::stop_token stop)
{
    m_terminal.unlinkAll();
    for (int index = 0; index < m_pairs.size(); ++index) {
        // A new price must not be stamped with the time of the last connection.
        m_pairs[index].text(Topic::Time).clear();
        const QString symbol = m_pairs.at(index).pair.symbol;
        for (const QStringView topic : topicNames) {
            if (!co_await m_terminal.link(topic.toString(), symbol, stop))
                enqueue(topic.toString(), symbol, {});
        }
    }
}

void ForexReceiver::disconnectFromTerminal()
{
    m_terminal.unlinkAll();
    stopExport();
    setState(m_connected, false);
}

void ForexReceiver::startExport()
{
    if (m_settings.folder.isEmpty()) {
        m_services.prompts.inform("Choose first the folder");
        return;
    }
    checkMetastockFolder();
    setState(m_exporting, true);
}

void ForexReceiver::stopExport()
{
    handleUpdates(QDeadlineTimer::Forever);
    setState(m_exporting, false);
    emit statusChanged({});
}

void ForexReceiver::checkMetastockFolder()
{
    QList<NamedSymbol> symbols;
    for (const ReceivedPair &received : std::as_const(m_pairs))
        symbols += NamedSymbol{received.pair.symbol, received.pair.symbol};
    emit problemMet({});
    emit statusChanged(m_export.checkMetastockFolder(symbols) ? QString("Exporting to Metastock...")
                                                              : QString());
}

void ForexReceiver::enqueue(const QString &topic, const QString &item, const QString &text)
{
    const auto name = std::ranges::find(topicNames, QStringView(topic));
    if (name == topicNames.end() || !m_indexes.contains(item))
        return;
    m_updates.push_back({m_indexes.value(item), Topic(name - topicNames.begin()), text});
    if (!m_nextSlice.isActive())
        m_nextSlice.start();
}

void ForexReceiver::handleUpdates(QDeadlineTimer deadline)
{
    while (!m_updates.empty() && !deadline.hasExpired()) {
        const Update update = std::move(m_updates.front());
        m_updates.pop_front();
        handle(update);
    }
    if (!m_updates.empty())
        m_nextSlice.start();
}

void ForexReceiver::handle(const Update &update)
{
    if (update.topic == Topic::Time) {
        if (update.text.size() < shortestTime || update.text.trimmed().isEmpty())
            return;
        // The links that a failed Connect left live can be ended only in this state.
        setState(m_connected, true);
    }

    ReceivedPair &received = m_pairs[update.index];
    const QString before = std::exchange(received.text(update.topic), update.text);
    emit valueChanged(update.index, update.topic, update.text,
                      leadingNumber(update.text) > leadingNumber(before));
    if (m_exporting && makesTick(update.topic, m_settings.rule))
        exportTick(received);
}

void ForexReceiver::exportTick(const ReceivedPair &received)
{
    const QString &symbol = received.pair.symbol;
    const std::optional<metastock::Bar> tick = forexTick(received, m_settings.rule);
    if (tick && m_export.write(symbol, *tick) && (symbol == u"EURUSD" || symbol == u"GBPUSD"))
        m_charts.pressChartToolbarButton(symbol);
}

void ForexReceiver::setState(bool &flag, bool value)
{
    if (std::exchange(flag, value) != value)
        emit stateChanged();
}

} // namespace tarvello
