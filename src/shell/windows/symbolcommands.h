#pragma once

namespace tarvello {

class MainWindow;
class Startup;
class SymbolWindows;

/// Ties the start page and the windows of lists and symbols to the main window and its menus.
void bindSymbolCommands(SymbolWindows &windows, MainWindow &mainWindow, Startup &startup);

/// Replaces an open list editor, unsaved as it is, by one for a new list.
void openListEditor(SymbolWindows &windows, MainWindow &mainWindow);

} // namespace tarvello
