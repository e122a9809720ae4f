#pragma once

#include "core/prompts.h"
#include "platform/async.h"

#include <QObject>

namespace tarvello {

/// The long work of a window, one piece at a time, each with a stop token of its own.
/// The owner must outlive the work: stop it, and wait for finished().
class Job : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<Task<>(std::stop_token)>;

    /// An error that escapes the work is shown with showProcedureError() under the name `procedure`.
    Job(Prompts &prompts, QString procedure);

    /// Does nothing while work is running. `work` and what it captures live until it has ended.
    void start(Work work);
    void stop() { m_stop.request_stop(); }

    bool isRunning() const { return m_running; }
    bool isStopping() const { return m_running && m_stop.stop_requested(); }

signals:
    void started();
    void finished();

private:
    Task<> run(Work work);

    Prompts &m_prompts;
    QString m_procedure;
    std::stop_source m_stop;
    bool m_running = false;
};

} // namespace tarvello
