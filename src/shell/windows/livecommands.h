#pragma once

#include "metastock/bridgedcharts.h"
#include "runs/bridgedterminal.h"
#include "runs/tickexport.h"

namespace tarvello {

class IntradayWindow;
class MainWindow;

/// Opens the windows of live prices, and owns their ways to MetaStock's charts and to the terminal.
class LiveCommands
{
public:
    LiveCommands(Services &services, const Vestrum &vestrum, MainWindow &mainWindow);
    Q_DISABLE_COPY_MOVE(LiveCommands)

    /// A new one at every call.
    IntradayWindow *openIntradayWindow();

private:
    MainWindow &m_mainWindow;
    BridgedCharts m_charts;
    BridgedTerminal m_terminal;
    TickServices m_tickServices;
};

} // namespace tarvello
