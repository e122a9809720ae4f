#include "platform/processes.h"

#include "platform/error.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace tarvello::processes {

bool isSuperuser()
{
    return ::geteuid() == 0;
}

QString userId()
{
    return QString::number(::geteuid());
}

void startProgram(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    if (!QProcess::startDetached(path, {}))
        throw Error(Error::InvalidArgument, "Cannot start " + path);
}

} // namespace tarvello::processes
