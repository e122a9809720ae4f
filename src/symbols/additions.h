#pragma once

#include "core/services.h"

/// Many symbols at once, in one transaction. A symbol that is refused is passed over.
namespace tarvello {

/// Returns the places in `symbols` of those that were added. Throws Error, and then none was.
QList<int> addToDatabase(Services &services, const QList<StoredSymbol> &symbols);

/// Returns the places in `codes` of those that are in the list afterwards. Reports nothing.
QList<int> addToList(Services &services, int listId, const QStringList &codes);

/// Takes the symbols out of the database and out of every list. Throws Error, and then none was.
void removeFromDatabase(Services &services, const QStringList &codes);

} // namespace tarvello
