#pragma once

#include "core/services.h"
#include "core/unattendedprompts.h"
#include "metastock/vestrum.h"
#include "platform/files.h"
#include "platform/termination.h"
#include "shell/windows/commands.h"
#include "shell/windows/livecommands.h"
#include "shell/windows/maintenance.h"
#include "shell/windows/mainwindow.h"
#include "shell/windows/startup.h"
#include "shell/windows/updater.h"
#include "shell/windows/wizardcommands.h"
#include "symbols/windows/symbolwindows.h"
#include "ui/application.h"
#include "writers/bridgedamibroker.h"
#include "writers/writercatalog.h"

#include <memory>

namespace tarvello {

/// The whole program, put together: main() and the tests differ only in the clock and the prompts they give
/// it.
class Program
{
public:
    /// Shows the splash, and the main window after it. Null, after telling the user why, when it cannot
    /// start.
    static std::unique_ptr<Program> start(const paths::ProgramFolder &folder, Clock &clock, Prompts &prompts);

    Services &services() { return m_services; }
    MainWindow &mainWindow() { return m_mainWindow; }
    SymbolWindows &symbolWindows() { return m_symbolWindows; }
    LiveCommands &liveCommands() { return m_liveCommands; }

    /// Once the event loop has ended, for what is left of the process.
    void ignoreFurtherEndings() { m_termination.ignoreFromNowOn(); }

private:
    Program(files::File lock, const paths::ProgramFolder &folder, Clock &clock, Prompts &prompts);

    void endOnSignal();

    /// As File > Exit, and not refused: the system ends the process soon after if it is still there. First
    /// made and last gone, so that no second signal cuts the ending short.
    TerminationSignal m_termination;
    files::File m_lock;
    /// The user's, until a signal ends the program: nobody may be there to answer then.
    UnattendedPrompts m_prompts;
    Services m_services;
    Application::UserActions m_userActions{m_services.database};
    MetaStockServices m_metaStock{m_services};
    BridgedAmiBroker m_amiBroker{{m_services.deployment, m_services.folder}, m_services.clock};
    WriterCatalog m_writers{&m_amiBroker};
    MainWindow m_mainWindow;
    SymbolWindows m_symbolWindows{m_services, m_mainWindow.workspace()};
    LiveCommands m_liveCommands{m_services, m_metaStock.vestrum, m_mainWindow};
    Commands m_commands;
    Maintenance m_maintenance{m_services, m_mainWindow};
    Updater m_updater{m_services, m_mainWindow};
    WizardCommands m_wizardCommands{m_services,
                                    m_metaStock,
                                    m_writers,
                                    {m_mainWindow, m_symbolWindows, m_commands.history(), m_liveCommands}};
    Startup m_startup;
};

} // namespace tarvello
