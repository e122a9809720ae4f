#pragma once

#include "platform/clock.h"
#include "platform/deployment.h"
#include "platform/paths.h"

#include <QStringList>

class QProcess;

namespace tarvello {

/// How tarvello-bridge.exe is started.
struct BridgeCommand
{
    BridgeCommand(const Deployment &deployment, const paths::ProgramFolder &folder)
        : launcher(deployment.bridgeLauncher)
        , executable(folder.file("tarvello-bridge.exe"))
    {}

    QString launcher; ///< a command line, such as "wine"; empty where there is none
    QString executable;
};

struct BridgeReply
{
    enum class Outcome {
        Ok,
        Refused, ///< by the peer
        Failed,  ///< the peer cannot be reached, or reported an error
        Broken,  ///< the bridge itself is missing, hung, died or was stopped
    };

    Outcome outcome = Outcome::Broken;
    QString description;
};

/// A copy of tarvello-bridge.exe, which reaches the programs that speak only Win32. It is started by the
/// first request, and again after it has ended. Every feature has its own, so that a peer that hangs holds up
/// no other.
class Bridge : public QObject
{
    Q_OBJECT

public:
    Bridge(BridgeCommand command, Clock &clock);
    ~Bridge() override;

    bool hasLauncher() const { return !m_launcher.isEmpty(); }

    using ReplyHandler = std::function<void(const BridgeReply &)>;

    /// One request at a time. `onReply` is called once, perhaps at once, unless the bridge is destroyed
    /// first. A bridge that has not answered in time is ended.
    void send(const QStringList &request, Clock::Duration timeout, ReplyHandler onReply);

    /// As send(); a stop ends the bridge too.
    Task<BridgeReply> call(QStringList request, Clock::Duration timeout, std::stop_token stop);

    /// Ends the process, and its links with it, without waiting.
    void end();

signals:
    void valueArrived(const QString &topic, const QString &item, const QString &text);

    /// The server of the links has gone, or the bridge has, while no request was under way.
    void linksLost(const QString &description);

private:
    void start();
    void readLines();
    void breakOff(const QString &description);
    void reply(const BridgeReply &reply);

    QStringList m_launcher;
    QString m_executable;
    Clock &m_clock;
    QProcess *m_process = nullptr;
    ReplyHandler m_onReply;
    Timer m_timeout{m_clock};
};

} // namespace tarvello
