#include "platform/bridge.h"

#include "platform/bridgeprotocol.h"

#include <QProcess>

namespace tarvello {

using namespace std::chrono_literals;
using Outcome = BridgeReply::Outcome;

namespace {

constexpr auto timeToLeave = 5s;
constexpr auto timeToLeaveAtExit = 200ms;

QProcessEnvironment wineEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEDEBUG", "-all");

    // In any other locale Wine garbles the paths that are not ASCII.
    const QString locale =
        environment.value("LC_ALL", environment.value("LC_CTYPE", environment.value("LANG")));
    if (!locale.contains(u"utf", Qt::CaseInsensitive))
        environment.insert("LC_ALL", "C.UTF-8");
    return environment;
}

} // namespace

Bridge::Bridge(BridgeCommand command, Clock &clock)
    : m_launcher(QProcess::splitCommand(command.launcher))
    , m_executable(std::move(command.executable))
    , m_clock(clock)
{
    connect(&m_timeout, &Timer::timeout, this, [this] { breakOff("The Windows bridge does not answer"); });
}

Bridge::~Bridge()
{
    m_onReply = nullptr;
    end();
    for (QProcess *process : findChildren<QProcess *>()) {
        if (!process->waitForFinished(timeToLeaveAtExit.count())) {
            process->kill();
            process->waitForFinished();
        }
    }
}

void Bridge::send(const QStringList &request, Clock::Duration timeout, ReplyHandler onReply)
{
    Q_ASSERT(!m_onReply);
    m_onReply = std::move(onReply);
    if (!hasLauncher()) {
        reply({.description = "Fill in the line launcher= under [bridge] in tarvello.ini"});
        return;
    }

    m_timeout.start(timeout);
    if (!m_process)
        start();
    bridge::Fields fields;
    for (const QString &field : request)
        fields.push_back(field.toStdString());
    if (m_process)
        m_process->write(QByteArray::fromStdString(bridge::formatLine(fields)));
}

Task<BridgeReply> Bridge::call(QStringList request, Clock::Duration timeout, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return {};

    std::optional<BridgeReply> result;
    Wakeup over(stop);
    send(request, timeout, [&](const BridgeReply &reply) {
        result = reply;
        over.wake();
    });
    co_await over;
    if (!result)
        end();
    co_return *result;
}

void Bridge::end()
{
    if (QProcess *process = std::exchange(m_process, nullptr)) {
        // At the end of its input the bridge takes leave of its peer; killing it is the last resort.
        process->disconnect(this);
        process->closeWriteChannel();
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        m_clock.callAfter(timeToLeave, process, [process] { process->kill(); });
        if (process->state() == QProcess::NotRunning)
            process->deleteLater();
    }
    reply({});
}

void Bridge::start()
{
    m_process = new QProcess(this);
    m_process->setProcessEnvironment(wineEnvironment());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyRead, this, &Bridge::readLines);
    connect(m_process, &QProcess::finished, this, [this] { breakOff("The Windows bridge has ended"); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            breakOff("The Windows bridge cannot be started with " + m_launcher.first());
    });
    m_process->start(m_launcher.first(), m_launcher.sliced(1) << m_executable);
}

void Bridge::readLines()
{
    // Any other line is the launcher's own talk.
    while (m_process && m_process->canReadLine()) {
        const bridge::Fields fields = bridge::parseLine(m_process->readLine().toStdString());
        const auto argument = [&fields](size_t index) {
            return index < fields.size() ? QString::fromStdString(fields[index]) : QString();
        };
        if (fields[0] == bridge::word::value)
            emit valueArrived(argument(1), argument(2), argument(3));
        else if (fields[0] == bridge::word::ok)
            reply({.outcome = Outcome::Ok});
        else if (fields[0] == bridge::word::refused)
            reply({.outcome = Outcome::Refused});
        else if (fields[0] == bridge::word::failed)
            reply({Outcome::Failed, argument(1)});
        else if (fields[0] == bridge::word::ended)
            breakOff(argument(1));
    }
}

void Bridge::breakOff(const QString &description)
{
    const ReplyHandler onReply = std::exchange(m_onReply, nullptr);
    end();
    if (onReply)
        onReply({.description = description});
    else
        emit linksLost(description);
}

void Bridge::reply(const BridgeReply &reply)
{
    m_timeout.stop();
    if (const ReplyHandler onReply = std::exchange(m_onReply, nullptr))
        onReply(reply);
}

} // namespace tarvello
