#include "metastock/bridgedcharts.h"

#include "platform/bridgeprotocol.h"

namespace tarvello {

namespace {

constexpr std::chrono::minutes timeout{1};

/// Where the bridge does not work, not every tick may try to start it.
constexpr std::chrono::minutes restAfterFailure{1};

} // namespace

void BridgedCharts::pressChartToolbarButton(const QString &chartName)
{
    if (!m_bridge.hasLauncher() || m_clock.elapsed() < m_restUntil || m_waiting.contains(chartName))
        return;
    m_waiting += chartName;
    if (!m_pressing)
        pressNext();
}

void BridgedCharts::pressNext()
{
    m_pressing = !m_waiting.isEmpty();
    if (!m_pressing)
        return;
    m_bridge.send({bridge::word::press, m_waiting.takeFirst()}, timeout, [this](const BridgeReply &reply) {
        if (reply.outcome == BridgeReply::Outcome::Broken) {
            m_waiting.clear();
            m_restUntil = m_clock.elapsed() + restAfterFailure;
        }
        pressNext();
    });
}

} // namespace tarvello
