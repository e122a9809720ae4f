#include "chart.h"

#include "win32.h"

#include <commctrl.h>

#include <memory>
#include <optional>

namespace tarvello::bridge {

namespace {

constexpr int reloadButton = 2;
constexpr UINT patienceMilliseconds = 2000;

/// No value when the window hangs.
std::optional<DWORD_PTR> ask(HWND window, UINT message, WPARAM wParam, void *address)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, reinterpret_cast<LPARAM>(address), SMTO_ABORTIFHUNG,
                             patienceMilliseconds, &result))
        return std::nullopt;
    return result;
}

HWND findWindowByTitle(std::wstring_view part)
{
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        wchar_t title[1024] = {};
        GetWindowTextW(window, title, std::size(title));
        if (std::wstring_view(title).find(part) != std::wstring_view::npos)
            return window;
    }
    return nullptr;
}

/// For the first toolbar that follows the chart's window.
struct ToolbarSearch
{
    std::wstring chartName;
    bool chartFound = false;
    HWND toolbar = nullptr;
};

BOOL CALLBACK visitWindow(HWND window, LPARAM state)
{
    auto &search = *reinterpret_cast<ToolbarSearch *>(state);
    wchar_t buffer[64] = {};
    const std::wstring_view className(buffer, GetClassNameW(window, buffer, std::size(buffer)));
    if (className.starts_with(L"Afx") && !search.chartFound) {
        wchar_t text[256] = {};
        if (!ask(window, WM_GETTEXT, std::size(text), text))
            return FALSE;
        search.chartFound = text == search.chartName;
    }
    if (className == TOOLBARCLASSNAMEW && search.chartFound)
        search.toolbar = window;
    return !search.toolbar;
}

/// A toolbar tells of a button only into the memory of its own process.
std::optional<int> commandOfButton(HWND toolbar, int index)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(toolbar, &processId);
    const std::unique_ptr<void, decltype(&CloseHandle)> process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId),
        CloseHandle);
    void *remote =
        process ? VirtualAllocEx(process.get(), nullptr, 1024, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                : nullptr;
    if (!remote)
        return std::nullopt;

    // A toolbar that did not answer may still write there later, so the memory has to stay.
    const std::optional<DWORD_PTR> found = ask(toolbar, TB_GETBUTTON, index, remote);
    if (!found)
        return std::nullopt;

    // Only this much of the record is the same in 32-bit and 64-bit processes.
    TBBUTTON button = {};
    const bool read =
        *found && ReadProcessMemory(process.get(), remote, &button, offsetof(TBBUTTON, fsState), nullptr);
    VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
    return read ? std::optional(button.idCommand) : std::nullopt;
}

} // namespace

bool pressChartToolbarButton(const std::string &chartName)
{
    const HWND mainWindow = findWindowByTitle(L"MetaStock");
    ToolbarSearch search{widen(chartName)};
    const auto state = reinterpret_cast<LPARAM>(&search);
    if (mainWindow && visitWindow(mainWindow, state))
        EnumChildWindows(mainWindow, visitWindow, state);
    if (!search.toolbar)
        return false;

    const std::optional<int> command = commandOfButton(search.toolbar, reloadButton);
    return command
           && PostMessageW(GetParent(search.toolbar), WM_COMMAND, MAKEWPARAM(*command, 0),
                           reinterpret_cast<LPARAM>(search.toolbar));
}

} // namespace tarvello::bridge
