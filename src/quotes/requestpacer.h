#pragma once

#include "core/settings.h"
#include "platform/clock.h"

namespace tarvello {

/// Keeps a run from flooding the quote service: a request waits until the pause after the last answer is
/// over.
class RequestPacer
{
public:
    /// The pause's length is that of this moment; whether to pause at all is read at every request.
    RequestPacer(Clock &clock, const Settings &settings);

    bool isPacing() const { return m_settings.useDelay; }

    Task<> waitForTurn(std::stop_token stop);
    void noteAnswer() { m_nextTurn = m_clock.elapsed() + m_interval; }

private:
    Clock &m_clock;
    const Settings &m_settings;
    Clock::Duration m_interval;
    Clock::Duration m_nextTurn;
};

} // namespace tarvello
