#pragma once

#include <string>

namespace tarvello::bridge {

/// Presses the reload button of MetaStock's chart with exactly this name. False when there is no such chart,
/// or its toolbar cannot be read.
bool pressChartToolbarButton(const std::string &chartName);

} // namespace tarvello::bridge
