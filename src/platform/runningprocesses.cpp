#include "platform/runningprocesses.h"

#include <QDir>

namespace tarvello::processes {

QStringList runningProcesses()
{
    const QDir all("/proc");
    QStringList names;
    for (const QString &id : all.entryList({"[1-9]*"}, QDir::Dirs)) {
        if (const QString executable = QFile::symLinkTarget(all.filePath(id + "/exe")); !executable.isEmpty())
            names += QFileInfo(executable).fileName();
    }
    return names;
}

} // namespace tarvello::processes
