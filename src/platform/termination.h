#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvello {

/// SIGTERM, which a shutdown or a logout sends where no session manager speaks to the program, as a signal of
/// the event loop. One at a time; while it exists, SIGTERM no longer ends the process by itself.
class TerminationSignal : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

    Q_DISABLE_COPY_MOVE(TerminationSignal)

signals:
    void received();

private:
    void drain();

    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tarvello
