#pragma once

#include "core/quote.h"
#include "platform/folderlisting.h"

#include <functional>

namespace tarvello {

/// With "_" for every character that cannot stand in a file's name on any system.
QString safeFileName(QString name);

/// The name of a symbol's own file, less its extension: after its code, or if `byName` after its name.
QString fileStem(const NamedSymbol &symbol, bool byName);

/// The first of "<prefix>-1<extension>" to "<prefix>-5000<extension>" that the folder lacks.
/// Throws Error when all are taken.
QString nextNumberedName(const FolderListing &folder, const QString &prefix, const QString &extension);

/// Makes the file of the next numbered name with `create`, and returns its path. The listing learns the name.
QString createNumbered(FolderListing &folder, const QString &prefix, const QString &extension,
                       const std::function<void(const QString &path)> &create);

} // namespace tarvello
