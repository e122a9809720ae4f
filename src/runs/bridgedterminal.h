#pragma once

#include "platform/bridge.h"
#include "runs/terminal.h"

namespace tarvello {

/// The terminal, through the Windows bridge.
class BridgedTerminal : public Terminal
{
public:
    BridgedTerminal(BridgeCommand command, Clock &clock);

    Task<bool> link(QString topic, QString item, std::stop_token stop) override;
    void unlinkAll() override { m_bridge.end(); }

private:
    Bridge m_bridge;
};

} // namespace tarvello
