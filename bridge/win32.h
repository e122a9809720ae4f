#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tarvello::bridge {

std::wstring widen(std::string_view text, UINT codePage = CP_UTF8);

/// To UTF-8.
std::string narrow(std::wstring_view text);

/// An invisible window that hands its messages to a function.
class MessageWindow
{
public:
    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    explicit MessageWindow(Handler handler);
    ~MessageWindow() { DestroyWindow(m_handle); }
    MessageWindow(const MessageWindow &) = delete;
    MessageWindow &operator=(const MessageWindow &) = delete;

    HWND handle() const { return m_handle; }

private:
    static LRESULT CALLBACK dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler m_handler;
    HWND m_handle;
};

} // namespace tarvello::bridge
