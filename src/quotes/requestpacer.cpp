#include "quotes/requestpacer.h"

namespace tarvello {

RequestPacer::RequestPacer(Clock &clock, const Settings &settings)
    : m_clock(clock)
    , m_settings(settings)
    , m_interval(settings.requestInterval)
    , m_nextTurn(clock.elapsed())
{}

Task<> RequestPacer::waitForTurn(std::stop_token stop)
{
    if (isPacing())
        co_await m_clock.pause(m_nextTurn - m_clock.elapsed(), std::move(stop));
}

} // namespace tarvello
