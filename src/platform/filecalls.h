#pragma once

#include "platform/pathwalk.h"

/// What the sources of the files module share among themselves.
namespace tarvello::files::calls {

/// Throws the Error of the last failed system call.
[[noreturn]] void fail(QStringView action, const QString &path);

/// Renames without replacing: a file of the new name stays, and the rename fails.
void renameAsNew(const walk::Place &from, const walk::Place &to, const QString &shownTo);

} // namespace tarvello::files::calls
