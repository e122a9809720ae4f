#pragma once

#include "platform/bridge.h"
#include "writers/amibroker.h"

namespace tarvello {

/// AmiBroker's automation object, through the Windows bridge.
class BridgedAmiBroker : public AmiBroker
{
public:
    BridgedAmiBroker(BridgeCommand command, Clock &clock) : m_bridge(std::move(command), clock) {}

    Task<bool> import(QString path, std::stop_token stop) override;

private:
    Bridge m_bridge;
};

} // namespace tarvello
