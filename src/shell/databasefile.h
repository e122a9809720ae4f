#pragma once

#include "core/database.h"
#include "core/prompts.h"

/// Work on the database as a whole. Another program may have it open, so it is read and changed only through
/// the engine, under its locks: a copy holds what was committed, and the live file is changed in place, in
/// one transaction, never replaced. While another program holds it, the user is asked as for every write,
/// with Abort, Retry and Ignore. Each returns whether the work was done; other failures throw Error, and
/// change nothing.
namespace tarvello {

/// Also false, after showing the engine's text, when the engine could not compact it.
bool compactDatabase(Database &database, Prompts &prompts);

/// Copies it into `folder`, under its own name, replacing an earlier backup only with a sound one.
bool backUpDatabase(Database &database, Prompts &prompts, const QString &folder);

/// Replaces its content by that of `source`, which must open with its password, be intact and have its
/// tables.
bool restoreDatabase(Database &database, Prompts &prompts, const QString &source);

} // namespace tarvello
