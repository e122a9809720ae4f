#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>

#include <coroutine>
#include <functional>
#include <stop_token>

namespace tarvello {

/// A coroutine. It starts at once, and takes its arguments by value because it outlives the call.
template<typename T = void>
using Task = QCoro::Task<T>;

/// Suspends one coroutine until wake() is called or a stop is requested, whichever comes first.
/// The coroutine always resumes from the event loop, never inside the call that woke it.
class Wakeup : public QObject
{
public:
    explicit Wakeup(const std::stop_token &stop = {});

    void wake();

    bool await_ready() const noexcept { return m_woken; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { m_waiting = waiting; }
    void await_resume() const noexcept {}

private:
    bool m_woken = false;
    std::coroutine_handle<> m_waiting;
    std::stop_callback<std::function<void()>> m_onStop;
};

/// Keeps the windows alive during long work: `co_await slice` in a loop costs next to nothing,
/// and gives way to the event loop once the loop has run for 15 ms.
class TimeSlice
{
public:
    TimeSlice() { m_running.start(); }

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

private:
    QElapsedTimer m_running;
};

} // namespace tarvello
