#include "support/programtest.h"

#include "support/peers.h"

namespace tarvello::test {

using namespace std::chrono_literals;

ProgramTest::~ProgramTest()
{
    m_program.reset();
    settle();
}

Program &ProgramTest::program()
{
    if (m_program)
        return *m_program;
    if (!files::fileExists(installation.folder().databaseFile()))
        installation.install(service.port(), moreDeployment);
    m_program = Program::start(installation.folder(), clock, prompts);
    if (!m_program)
        throw std::runtime_error("The program did not start");
    if (busyWait)
        m_program->services().database.setBusyWait(*busyWait);
    clock.advance(6s); // the splash, and the second tick after it
    return *m_program;
}

QWidget &ProgramTest::open(const QString &actionName, const QString &windowName)
{
    choose(mainWindow(), actionName);
    return waitForWindow(windowName);
}

void ProgramTest::download(const QWidget &window)
{
    click(window, "Command1");
    waitUntil([&window] { return child(window, "Command1").isEnabled(); });
}

QStringList ProgramTest::downloadWhileHeld(const QWidget &window, bool lettingGo)
{
    std::optional<HoldingProgram> other(std::in_place, services().database.path(), "EXCLUSIVE");
    prompts.whileShown = [&](const Prompts::Message &) {
        if (lettingGo)
            other.reset();
    };
    download(window);
    prompts.whileShown = {};
    other.reset();
    return prompts.takeTexts();
}

QWidget &ProgramTest::startNewList(const QString &name, const QString &folder)
{
    click(mainWindow(), "btnAdd");
    QWidget &editor = waitForWindow("marketform");
    typeInto(editor, "txtListname", name);
    chooseEntry(editor, "cboExport", "ASCII (one file per symbol)");
    prompts.willChoose(folder);
    click(editor, "isButton1");
    return editor;
}

void ProgramTest::pickFirstSymbol(const QWidget &editor, const QString &market)
{
    click(editor, "isButton2");
    QWidget &picker = waitForWindow("frmMarkets");
    chooseEntry(picker, "Combobox1", market);
    clickRow(picker, "ListView1", 0);
    click(picker, "cmdFinish");
    settle();
}

void ProgramTest::exitProgram()
{
    choose(mainWindow(), "menuexit");
    waitUntil([this] { return !mainWindow().isVisible(); });
    settle();
    m_program.reset();
}

} // namespace tarvello::test
