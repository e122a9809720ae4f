#pragma once

#include "platform/async.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvello {

/// The date, the time and every pause of the program. Tests replace it, so that they never wait.
class Clock
{
public:
    using Duration = std::chrono::milliseconds;

    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }

    /// Time since some fixed moment. Unlike now(), it never jumps.
    virtual Duration elapsed() const = 0;

    /// Calls `action` once after `delay`, unless `context` is destroyed first.
    virtual void callAfter(Duration delay, QObject *context, std::function<void()> action) = 0;

    /// Waits for `delay`, or until a stop is requested.
    Task<> pause(Duration delay, std::stop_token stop);
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    Duration elapsed() const override;
    void callAfter(Duration delay, QObject *context, std::function<void()> action) override;
};

/// A repeating timer that follows a Clock.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(Clock &clock) : m_clock(clock) {}

    void start(Clock::Duration interval);
    void stop() { m_pendingTick.reset(); }
    bool isActive() const { return m_pendingTick != nullptr; }

signals:
    void timeout();

private:
    Clock &m_clock;
    std::unique_ptr<QObject> m_pendingTick;
};

} // namespace tarvello
