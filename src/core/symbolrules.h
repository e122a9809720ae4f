#pragma once

#include <QString>

/// What follows from the shape of a symbol's code alone.
namespace tarvello {

enum class Region { Other, Australia, Europe, US, Index, Asia };

Region symbolRegion(QStringView symbol);

/// Begins with "^", or is the one index that has an exchange suffix instead.
bool isIndex(QStringView symbol);
bool isFuture(QStringView symbol);
bool isForex(QStringView symbol);

/// Indices and currency pairs, whose quotes have no volume by nature.
bool tradesWithoutVolume(QStringView symbol);

/// Belongs to one of the six exchanges whose current quotes come from the maker's own server.
bool hasOwnServerSuffix(QStringView symbol);

/// Has its history, first date and information pages on the maker's own server: the six exchanges,
/// futures, and every code that ends in an upper-case "X".
bool isOwnServerSymbol(QStringView symbol);

/// The Vision 2000 database that a symbol's records name: TVUS, TVIDX or TVX, else "TV" and the exchange
/// suffix.
QString visionDatabaseCode(QStringView symbol);

/// The market of one of the few exchange suffixes for which the service names none; empty for any other.
QString marketOfSuffix(const QString &suffix);

/// True when `symbol` ends in one of `suffixes`, in any case.
bool endsInAny(QStringView symbol, std::initializer_list<QStringView> suffixes);

} // namespace tarvello
