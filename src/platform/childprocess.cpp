#include "platform/childprocess.h"

#include <QFileInfo>

#include <signal.h>
#include <unistd.h>

namespace tarvello {

ChildProcess::ChildProcess(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    m_process.setWorkingDirectory(QFileInfo(path).path());
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start(path, {});
}

ChildProcess::~ChildProcess()
{
    // Only once it has started does it have a group of its own.
    if (!m_process.waitForStarted() || m_process.processId() <= 0)
        return;
    ::kill(-pid_t(m_process.processId()), SIGKILL);
    m_process.waitForFinished();
}

Task<bool> ChildProcess::succeeds(std::stop_token stop)
{
    Wakeup ended(stop);
    QObject::connect(&m_process, &QProcess::finished, &ended, &Wakeup::wake);
    QObject::connect(&m_process, &QProcess::errorOccurred, &ended, &Wakeup::wake);
    if (m_process.state() != QProcess::NotRunning)
        co_await ended;
    co_return m_process.state() == QProcess::NotRunning &&m_process.error()
        == QProcess::UnknownError &&m_process.exitCode() == 0;
}

} // namespace tarvello
