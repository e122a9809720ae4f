#include "shell/windows/livecommands.h"

#include "runs/windows/forexwindow.h"
#include "runs/windows/intradaywindow.h"
#include "shell/windows/mainwindow.h"

namespace tarvello {

LiveCommands::LiveCommands(Services &services, const Vestrum &vestrum, MainWindow &mainWindow)
    : m_mainWindow(mainWindow)
    , m_charts({services.deployment, services.folder}, services.clock)
    , m_terminal({services.deployment, services.folder}, services.clock)
    , m_tickServices{services, vestrum, m_charts}
{
    mainWindow.bind(Command::TickData, [this] { openIntradayWindow(); });
    mainWindow.bind(Command::Forex, [this] {
        m_mainWindow.workspace().showSingle([this] { return new ForexWindow(m_tickServices, m_terminal); });
    });
}

IntradayWindow *LiveCommands::openIntradayWindow()
{
    auto *window = new IntradayWindow(m_tickServices);
    Workspace &workspace = m_mainWindow.workspace();

    // Each a little further down, or it would hide the one before it completely.
    const int offset = 24 * int(workspace.findChildren<IntradayWindow *>().size());
    workspace.open(window);
    window->parentWidget()->move(offset, offset);
    return window;
}

} // namespace tarvello
