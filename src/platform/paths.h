#pragma once

#include <QString>

namespace tarvello::paths {

/// The path that a stored or typed text means here: "\" separates too, and the drive root "c:\" is the
/// home folder. Blanks around the text are dropped.
QString resolve(const QString &text);

/// With one separator at the end; the empty text stays empty.
QString withSeparator(const QString &folder);

/// Less one separator at the end.
QString withoutSeparator(const QString &folder);

/// The folder at which a chooser opens: the home folder for the empty text, a root with its separator,
/// any other folder without.
QString normalizePath(const QString &folder);

/// The user's own data folder, where the program keeps what it cannot keep in the program folder.
QString systemFolder();

QString documentsFolder();

/// The folder that holds the program and its data.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString &path) : m_path(withSeparator(path)) {}

    const QString &path() const { return m_path; }
    QString file(const QString &name) const { return m_path + name; }

    QString databaseFile() const { return file("tarvellopro.tvl"); }
    QString deploymentFile() const { return file("tarvello.ini"); }

private:
    QString m_path;
};

} // namespace tarvello::paths
