#pragma once

#include "platform/async.h"

#include <QProcess>

namespace tarvello {

/// A downloaded program, started without arguments in its own folder. It ends with this object at the latest,
/// and so does whatever it has started.
class ChildProcess
{
public:
    explicit ChildProcess(const QString &path);
    ~ChildProcess();
    Q_DISABLE_COPY_MOVE(ChildProcess)

    /// Waits for its end. False when it did not start, ended with an error, or a stop came first.
    Task<bool> succeeds(std::stop_token stop);

private:
    QProcess m_process;
};

} // namespace tarvello
