#include "support/testclock.h"

#include "support/environment.h"

namespace tarvello::test {

void TestClock::callAfter(Duration delay, QObject *context, std::function<void()> action)
{
    std::erase_if(m_calls, [](const auto &entry) { return !entry.second.context; });
    m_calls.emplace(m_elapsed + delay, Call{context, std::move(action)});
}

void TestClock::advance(Duration span)
{
    const Duration end = m_elapsed + span;
    while (!m_calls.empty() && m_calls.begin()->first <= end) {
        const auto due = m_calls.extract(m_calls.begin());
        if (!due.mapped().context)
            continue;
        moveTo(due.key());
        due.mapped().action();
        settle();
    }
    moveTo(end);
}

std::optional<Clock::Duration> TestClock::nextCall() const
{
    for (const auto &[moment, call] : m_calls) {
        if (call.context)
            return moment - m_elapsed;
    }
    return std::nullopt;
}

void TestClock::moveTo(Duration moment)
{
    if (moment > m_elapsed)
        m_now = m_now.addMSecs((moment - std::exchange(m_elapsed, moment)).count());
}

} // namespace tarvello::test
