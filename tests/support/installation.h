#pragma once

#include "core/services.h"

#include <QTemporaryDir>

namespace tarvello::test {

/// A temporary program folder, with blanks and accents in its path.
class Installation
{
public:
    /// Writes tarvello.ini and makes the database. Each role's host is `port` on loopback, under "/~role".
    /// The lines of `moreDeployment` come last, and so overrule. Requests are not paced.
    void install(quint16 port, const QByteArray &moreDeployment = {});

    const paths::ProgramFolder &folder() const { return m_folder; }

    /// A folder beside the program's, made if it is missing. Ends in a separator.
    QString makeFolder(const QString &name) const;

private:
    QTemporaryDir m_root;
    paths::ProgramFolder m_folder{m_root.filePath("Tarvello Pró")};
};

/// Stores a list, ticked for download, and those of its symbols that the database lacks.
SymbolList addList(Services &services, const QString &name, const ExportTarget &target,
                   const QStringList &codes);

/// "S1", "S2" and so on.
QStringList numberedCodes(int count);

} // namespace tarvello::test
