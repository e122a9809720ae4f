#pragma once

#include <QString>

namespace tarvello::processes {

bool isSuperuser();

/// The user who runs the program, for what each user keeps apart in folders that several share.
QString userId();

/// Starts a downloaded program without arguments; it may outlive this one. Throws Error when it does not
/// start.
void startProgram(const QString &path);

} // namespace tarvello::processes
