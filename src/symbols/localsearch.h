#pragma once

#include "core/liststore.h"

/// Symbols of the local database. Everything here throws Error when it fails.
namespace tarvello {

/// A known index goes by its own name, in capitals.
QList<ListMember> symbolsOfMarket(Database &database, int marketId);

/// The symbols whose name contains `text`, in which "*" and "?" are wildcards; by market.
QList<ListMember> searchLocalNames(Database &database, const QString &text);

QList<ListMember> searchLocalCode(Database &database, const QString &text);

} // namespace tarvello
