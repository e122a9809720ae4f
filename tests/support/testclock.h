#pragma once

#include "platform/clock.h"

#include <QPointer>

#include <map>

namespace tarvello::test {

/// A clock that stands still until the test moves it. It starts on Monday 15 June 2026, at 18:00.
class TestClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    Duration elapsed() const override { return m_elapsed; }
    void callAfter(Duration delay, QObject *context, std::function<void()> action) override;

    /// Moves the date and time alone, as a suspended computer or a user would; no pause gets shorter.
    void setNow(const QDateTime &now) { m_now = now; }

    /// Lets time pass. Each call that falls due is made at its own moment, and what it sets off is settled.
    void advance(Duration span);

    /// How long until the next call is due; no value when there is none.
    std::optional<Duration> nextCall() const;

private:
    struct Call
    {
        QPointer<QObject> context;
        std::function<void()> action;
    };

    void moveTo(Duration moment);

    QDateTime m_now{QDate(2026, 6, 15), QTime(18, 0)};
    Duration m_elapsed{0};
    std::multimap<Duration, Call> m_calls;
};

} // namespace tarvello::test
