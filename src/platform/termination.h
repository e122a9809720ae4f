#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace tarvello {

/// SIGTERM, which a shutdown or a logout sends where no session manager speaks to the program, SIGINT
/// (Ctrl+C) and SIGHUP (the terminal closed), as a signal of the event loop. One at a time; while it exists,
/// none of them ends the process by itself, except one that the program was started to ignore, which stays
/// ignored.
class TerminationSignal : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

    Q_DISABLE_COPY_MOVE(TerminationSignal)

    /// For the last steps of the process, once its event loop has ended: from now on, and after this has
    /// gone too, each of them is ignored, so that none cuts those steps short.
    void ignoreFromNowOn();

signals:
    void received();

private:
    void watchEndings();
    void unwatchEndings();
    void drain();

    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, 3> m_before = {}; ///< what SIGTERM, SIGINT and SIGHUP did before
};

} // namespace tarvello
