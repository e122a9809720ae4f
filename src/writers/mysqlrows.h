#pragma once

#include "core/quote.h"

/// Where a day goes in the MySQL database, and as what.
namespace tarvello {

/// The table of a symbol's exchange; empty when it has none.
QByteArray quoteTableOf(QStringView code);

/// The texts for open, high, low, close, volume, date and code, with the prices in ten-thousandths.
/// Throws Error when a price is not a number.
QByteArrayList quoteRow(const QString &code, const HistoryDay &day);

} // namespace tarvello
