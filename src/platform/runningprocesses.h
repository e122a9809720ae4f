#pragma once

#include <QStringList>

namespace tarvello::processes {

/// The file name of each running process's executable. Those that may not be examined are left out.
QStringList runningProcesses();

} // namespace tarvello::processes
