#pragma once

#include "metastock/charts.h"
#include "platform/bridge.h"

namespace tarvello {

/// MetaStock's charts, through the Windows bridge. A chart that is waiting for its turn is reloaded once,
/// however often that is asked.
class BridgedCharts : public Charts
{
public:
    BridgedCharts(BridgeCommand command, Clock &clock) : m_clock(clock), m_bridge(std::move(command), clock)
    {}

    void pressChartToolbarButton(const QString &chartName) override;

private:
    void pressNext();

    Clock &m_clock;
    Bridge m_bridge;
    bool m_pressing = false;
    QStringList m_waiting;
    Clock::Duration m_restUntil{0};
};

} // namespace tarvello
