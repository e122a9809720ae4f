#pragma once

#include "core/database.h"
#include "core/prompts.h"

/// Work on the database's file. A new file is always made and checked beside the one that it replaces, and
/// then renamed over it, so there is a good one at every moment. A failure throws Error and changes nothing.
namespace tarvello {

/// False, after showing the engine's text, when the engine could not compact it.
bool compactDatabase(Database &database, Prompts &prompts);

/// Copies it into `folder`, under its own name.
void backUpDatabase(const Database &database, const QString &folder);

/// Replaces it by a copy of `source`, which must open with its password, be intact and have its tables.
void restoreDatabase(Database &database, const QString &source);

} // namespace tarvello
