#include "channel.h"

#include "win32.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace tarvello::bridge {

namespace {

constexpr UINT lineMessage = WM_APP;
constexpr DWORD millisecondsToLeave = 3000;

/// On a thread of its own, since a pipe cannot be waited for together with messages.
void postLinesTo(HWND window)
{
    std::string line;
    for (int c = 0; (c = std::getchar()) != EOF;) {
        line += char(c);
        if (c == '\n') {
            PostMessageW(window, lineMessage, 0, reinterpret_cast<LPARAM>(new Fields(parseLine(line))));
            line.clear();
        }
    }
    PostMessageW(window, WM_CLOSE, 0, 0);

    // The main thread may be stuck in a peer that hangs, and must not outlive the program.
    Sleep(millisecondsToLeave);
    TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
}

} // namespace

void writeLine(const Fields &fields)
{
    const std::string line = formatLine(fields);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
}

void serveLines(const std::function<void(const Fields &)> &handle)
{
    const MessageWindow window([&handle](UINT message, WPARAM, LPARAM lParam) {
        if (message == lineMessage)
            handle(*std::unique_ptr<Fields>(reinterpret_cast<Fields *>(lParam)));
        else if (message == WM_CLOSE)
            PostQuitMessage(0);
    });
    _setmode(_fileno(stdin), _O_BINARY);
    std::thread(postLinesTo, window.handle()).detach();
    for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;)
        DispatchMessageW(&message);
}

} // namespace tarvello::bridge
