#include "platform/async.h"

#include <QCoreApplication>
#include <QTimer>

namespace tarvello {

Wakeup::Wakeup(const std::stop_token &stop) : m_onStop(stop, [this] { wake(); }) {}

void Wakeup::wake()
{
    if (std::exchange(m_woken, true) || !m_waiting)
        return;
    QMetaObject::invokeMethod(qApp, [waiting = m_waiting] { waiting.resume(); }, Qt::QueuedConnection);
}

bool TimeSlice::await_ready() const noexcept
{
    constexpr qint64 sliceMilliseconds = 15;
    return !m_running.hasExpired(sliceMilliseconds);
}

void TimeSlice::await_suspend(std::coroutine_handle<> waiting)
{
    // A real timer rather than a posted call, so that input and painting get their turn first.
    auto *timer = new QTimer(qApp);
    timer->setSingleShot(true);
    timer->callOnTimeout([this, timer, waiting] {
        timer->deleteLater();
        m_running.start();
        waiting.resume();
    });
    timer->start(0);
}

} // namespace tarvello
