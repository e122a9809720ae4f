#include "win32.h"

namespace tarvello::bridge {

std::wstring widen(std::string_view text, UINT codePage)
{
    std::wstring wide(text.size(), L'\0');
    wide.resize(
        MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), int(wide.size())));
    return wide;
}

std::string narrow(std::wstring_view text)
{
    constexpr size_t mostBytesPerUnit = 3;
    std::string bytes(text.size() * mostBytesPerUnit, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(),
                                     int(bytes.size()), nullptr, nullptr));
    return bytes;
}

MessageWindow::MessageWindow(Handler handler) : m_handler(std::move(handler))
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = dispatch;
    windowClass.lpszClassName = L"TarvelloBridge";
    RegisterClassW(&windowClass);
    m_handle =
        CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m_handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT MessageWindow::dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto *self = reinterpret_cast<MessageWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    self->m_handler(message, wParam, lParam);
    return 0;
}

} // namespace tarvello::bridge
