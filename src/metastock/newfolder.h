#pragma once

#include <QString>

namespace tarvello {

enum class FolderTest { Exists = 1, Illegal = 2, NotFound = 3 };

/// Whether `name` is free for a new folder in `parent`, found by trying to write a file in it.
FolderTest testFolder(const QString &parent, const QString &name);

} // namespace tarvello
