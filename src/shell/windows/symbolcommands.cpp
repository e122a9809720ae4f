#include "shell/windows/symbolcommands.h"

#include "shell/windows/mainwindow.h"
#include "shell/windows/startup.h"
#include "symbols/windows/symbolwindows.h"

namespace tarvello {

void bindSymbolCommands(SymbolWindows &windows, MainWindow &mainWindow, Startup &startup)
{
    mainWindow.bind(Command::ExportSymbols, [&windows] { windows.showExport(); });
    mainWindow.bind(Command::ImportSymbols, [&windows] { windows.showImport(); });
    mainWindow.bind(Command::LocalDatabase, [&windows] { windows.showDatabase(); });
    mainWindow.bind(Command::Indices, [&windows] { windows.showIndices(); });
    mainWindow.bind(Command::SearchSymbol, [&windows, &mainWindow] {
        windows.showSearch();
        mainWindow.showMaximized();
    });

    QObject::connect(&startup, &Startup::startPageDue, &windows, &SymbolWindows::showStartPage);
    QObject::connect(&startup, &Startup::ended, &windows, &SymbolWindows::readStartPageAgain);
    QObject::connect(&mainWindow, &MainWindow::exitRefused, &windows, &SymbolWindows::showStartPage);
    QObject::connect(&windows, &SymbolWindows::exitRequested, &mainWindow, &QWidget::close);
}

void openListEditor(SymbolWindows &windows, MainWindow &mainWindow)
{
    windows.closeListEditor();
    windows.newList();
    mainWindow.showMaximized();
}

} // namespace tarvello
