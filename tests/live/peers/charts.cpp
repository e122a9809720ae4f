// A window titled like MetaStock's, with a chart and its toolbar for each argument. The buttons of the first
// chart have the commands 101 to 104, those of the second 201 to 204. It writes each command as a line.

#include "channel.h"
#include "win32.h"

#include <commctrl.h>

using namespace tarvello::bridge;

namespace {

constexpr wchar_t frameClass[] = L"Afx:400000:8";

LRESULT CALLBACK reportCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && GetParent(reinterpret_cast<HWND>(lParam)) == window)
        writeLine({std::to_string(wParam)});
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND addWindow(const wchar_t *className, const std::string &text, HWND parent)
{
    return CreateWindowW(className, widen(text).c_str(), parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 400, 300,
                         parent, nullptr, nullptr, nullptr);
}

void addToolbar(HWND parent, int firstCommand)
{
    const HWND toolbar = addWindow(TOOLBARCLASSNAMEW, "", parent);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    for (int index = 0; index < 4; ++index) {
        TBBUTTON button = {};
        button.idCommand = firstCommand + index;
        SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    InitCommonControls();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = reportCommands;
    windowClass.lpszClassName = frameClass;
    RegisterClassW(&windowClass);

    const HWND mainWindow = addWindow(frameClass, "Stand-in for MetaStock - [charts]", nullptr);
    addToolbar(mainWindow, 1);
    for (int number = 1; number < argc; ++number)
        addToolbar(addWindow(frameClass, argv[number], mainWindow), 100 * number + 1);
    writeLine({"ready"});
    serveLines([](const Fields &) {});
}
