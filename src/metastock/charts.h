#pragma once

#include <QString>

namespace tarvello {

/// The charts of a running MetaStock.
class Charts
{
public:
    virtual ~Charts() = default;

    /// Has the chart with exactly this name reloaded, if it is open. Returns at once, and tells of no
    /// failure.
    virtual void pressChartToolbarButton(const QString &chartName) = 0;
};

} // namespace tarvello
