#include "platform/clock.h"

#include <QTimer>

namespace tarvello {

Task<> Clock::pause(Duration delay, std::stop_token stop)
{
    if (delay <= Duration::zero())
        co_return;
    Wakeup over(stop);
    callAfter(delay, &over, [&over] { over.wake(); });
    co_await over;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

Clock::Duration SystemClock::elapsed() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::callAfter(Duration delay, QObject *context, std::function<void()> action)
{
    // The timer dies with its context, and lets go of it first because the action may destroy it.
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->callOnTimeout([timer, action = std::move(action)] {
        timer->setParent(nullptr);
        action();
        timer->deleteLater();
    });
    timer->start(delay);
}

void Timer::start(Clock::Duration interval)
{
    m_pendingTick = std::make_unique<QObject>();
    m_clock.callAfter(interval, m_pendingTick.get(), [this, interval] {
        start(interval);
        emit timeout();
    });
}

} // namespace tarvello
