#include "runs/bridgedterminal.h"

#include "platform/bridgeprotocol.h"
#include "platform/error.h"

namespace tarvello {

BridgedTerminal::BridgedTerminal(BridgeCommand command, Clock &clock) : m_bridge(std::move(command), clock)
{
    connect(&m_bridge, &Bridge::valueArrived, this, &Terminal::valueArrived);
    connect(&m_bridge, &Bridge::linksLost, this, &Terminal::linksLost);
}

Task<bool> BridgedTerminal::link(QString topic, QString item, std::stop_token stop)
{
    using Outcome = BridgeReply::Outcome;
    constexpr std::chrono::minutes timeout{1};
    const BridgeReply reply = co_await m_bridge.call({bridge::word::link, "MT4", topic, item}, timeout, stop);
    if (reply.outcome != Outcome::Ok && reply.outcome != Outcome::Refused)
        throw Error(Error::DeviceFailure, reply.description);
    co_return reply.outcome == Outcome::Ok;
}

} // namespace tarvello
