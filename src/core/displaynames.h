#pragma once

#include <QString>

namespace tarvello {

/// The name under which an index is shown; empty unless `code` is exactly that of a known index.
QString indexName(QStringView code);

/// An exchange's code followed by its full name ("NYSE New York"); any other text as it is.
QString exchangeName(const QString &code);

} // namespace tarvello
