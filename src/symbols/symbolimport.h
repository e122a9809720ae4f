#pragma once

#include "core/services.h"

namespace tarvello {

inline constexpr qint64 largestSymbolFile = 500'000;

/// The codes in a text file that has one at the start of each line, in order and with their repetitions.
QStringList parseSymbolFile(QByteArray content);

/// Puts the codes into a list, and the new ones into the market "Unknown": all, or after an Error none.
void importSymbols(Services &services, const QStringList &codes, int listId,
                   const std::function<void(int done, int total)> &progress);

} // namespace tarvello
