#pragma once

#include <QString>

namespace tarvello::processes {

bool isSuperuser();

/// Starts a downloaded program without arguments; it may outlive this one. Throws Error when it does not
/// start.
void startProgram(const QString &path);

} // namespace tarvello::processes
