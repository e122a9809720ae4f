#pragma once

#include "shell/windows/program.h"
#include "support/servicestest.h"
#include "support/widgets.h"

namespace tarvello::test {

/// The whole program. It starts, and gets past its splash, when it is first asked for.
class ProgramTest : public ServicesTest
{
protected:
    ~ProgramTest() override;

    Services &services() override { return program().services(); }
    MainWindow &mainWindow() { return program().mainWindow(); }
    SymbolWindows &symbolWindows() { return program().symbolWindows(); }

    /// Chooses a menu entry and returns the window that it opens.
    QWidget &open(const QString &actionName, const QString &windowName);

    /// Presses Start in a download window and waits until it can be pressed again.
    static void download(const QWidget &window);

    /// The same, while another program holds the database EXCLUSIVE. It lets go while the first box is up
    /// when told to, or else once the download is over. Returns the texts of the boxes.
    QStringList downloadWhileHeld(const QWidget &window, bool lettingGo);

    /// Opens the list editor from the start page on a new ASCII list with a name and a folder, not yet saved.
    QWidget &startNewList(const QString &name, const QString &folder);

    /// Adds the first of a market's stored symbols to the list in the editor.
    static void pickFirstSymbol(const QWidget &editor, const QString &market);

    /// Exits the program. It starts again when it is next asked for.
    void exitProgram();

    /// How long the program's statements wait for another program, from its start on.
    std::optional<std::chrono::milliseconds> busyWait;

private:
    Program &program();

    std::unique_ptr<Program> m_program;
};

} // namespace tarvello::test
