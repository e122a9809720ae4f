#include "shell/windows/program.h"

#include "core/product.h"
#include "metastock/securitywriter.h"
#include "shell/windows/databaseexport.h"
#include "shell/windows/symbolcommands.h"

namespace tarvello {

std::unique_ptr<Program> Program::start(const paths::ProgramFolder &folder, Clock &clock, Prompts &prompts)
{
    std::unique_ptr<Program> program;
    runProcedure(prompts, "Main of Module modXPStyle", [&] {
        // Two copies would overwrite each other's staging files and results.
        std::optional<files::File> lock = files::File::tryLock(folder.file("tarvello.lock"));
        if (lock)
            program.reset(new Program(std::move(*lock), folder, clock, prompts));
        else
            prompts.inform(QString("%1 is already running in %2").arg(QString(programName), folder.path()),
                           Prompts::Icon::Information);
    });
    if (program)
        program->m_startup.begin();
    return program;
}

Program::Program(files::File lock, const paths::ProgramFolder &folder, Clock &clock, Prompts &prompts)
    : m_lock(std::move(lock))
    , m_prompts(&prompts,
                [this](const QString &text) {
                    qWarning("Not asked, as the program ends: %s", qUtf8Printable(text));
                    m_services.log.writeLog("Not asked, as the program ends: ", text);
                })
    , m_services(folder, clock, m_prompts)
    , m_mainWindow(m_services)
    , m_commands(m_services, m_writers, m_mainWindow)
    , m_startup(m_services, m_metaStock.vestrum, m_mainWindow)
{
    SecurityWriter::addTo(m_writers, m_metaStock);
    addDatabaseExport(m_writers, m_services);
    bindSymbolCommands(m_symbolWindows, m_mainWindow, m_startup);
    QObject::connect(&m_maintenance, &Maintenance::startPageDue, &m_symbolWindows,
                     &SymbolWindows::showStartPage);
    QObject::connect(&m_symbolWindows, &SymbolWindows::updateCheckRequested, &m_updater,
                     &Updater::checkForUpdate);
    QObject::connect(&m_termination, &TerminationSignal::received, &m_mainWindow, [this] { endOnSignal(); });
}

void Program::endOnSignal()
{
    // What cannot be stored meanwhile goes as after Ignore, and what would ask is answered so too.
    m_prompts.leave();
    m_services.database.waitNoMoreThanOnce();
    m_mainWindow.end();
}

} // namespace tarvello
