#include "core/product.h"
#include "shell/browser/webbrowser.h"
#include "shell/browser/webview.h"
#include "shell/windows/program.h"
#include "ui/application.h"
#include "ui/dialogprompts.h"
#include "ui/images.h"

using namespace tarvello;

int main(int, char *argv[])
{
    prepareWebEngine();
    int argumentCount = 1; // the program takes no arguments
    const Application application(argumentCount, argv);
    QApplication::setApplicationName(programName);
    QApplication::setApplicationVersion(programVersion().toString());
    QApplication::setWindowIcon(iconOf(Image::Product));
    // The splash closes before the main window shows.
    QApplication::setQuitOnLastWindowClosed(false);

    SystemClock clock;
    DialogPrompts prompts;
    const auto program =
        Program::start(paths::ProgramFolder(QApplication::applicationDirPath()), clock, prompts);
    if (!program)
        return EXIT_FAILURE;
    BuiltInBrowser browser;
    QObject::connect(&program->symbolWindows(), &SymbolWindows::pageRequested, &browser,
                     &BuiltInBrowser::showPage);
    QObject::connect(
        &program->mainWindow(), &MainWindow::closed, &application, [] { QApplication::exit(); },
        Qt::QueuedConnection);
    const int status = QApplication::exec();
    // What is left to do is the program's own ending, which a signal would only cut short.
    program->ignoreFurtherEndings();
    return status;
}
