#pragma once

#include <QString>

namespace tarvello {

enum class FolderState { Usable, Missing, NotWritable };

/// Tries an export folder by writing "test.txt" in it, which stays. A file of that name is left as it is.
FolderState testFolder(const QString &folder);

} // namespace tarvello
