#pragma once

#include <QMap>
#include <QString>

namespace tarvello::test {

/// Contents by name.
using Contents = QMap<QString, QByteArray>;

/// The files under a folder, but for the plugin.
Contents filesUnder(const QString &root);

/// Makes the files under a folder what they were.
void putBack(const QString &root, const Contents &saved);

/// What the user has under a folder: each exported file that holds a quote, the bars and the indexed dates of
/// each MetaStock security, and the lists of each database. Throws Error when one of them does not open.
Contents holdingsUnder(const QString &root);

} // namespace tarvello::test
