#include "writers/bridgedamibroker.h"

#include "platform/bridgeprotocol.h"

namespace tarvello {

Task<bool> BridgedAmiBroker::import(QString path, std::stop_token stop)
{
    // Room for the histories of a whole market.
    constexpr std::chrono::minutes timeout{10};
    const BridgeReply reply =
        co_await m_bridge.call({bridge::word::import, path, "aqd.format"}, timeout, stop);
    co_return reply.outcome == BridgeReply::Outcome::Ok;
}

} // namespace tarvello
