#include "amibroker.h"

#include "win32.h"

#include <ole2.h>

#include <cstdio>
#include <span>
#include <stdexcept>

namespace tarvello::bridge {

namespace {

constexpr short asciiImport = 0;

void check(HRESULT result)
{
    if (SUCCEEDED(result))
        return;
    char description[32];
    std::snprintf(description, sizeof description, "Automation error 0x%08lX", result);
    throw std::runtime_error(description);
}

struct Variant : VARIANT
{
    Variant() { VariantInit(this); }
    Variant(short number) : Variant()
    {
        vt = VT_I2;
        iVal = number;
    }
    Variant(const std::wstring &text) : Variant()
    {
        vt = VT_BSTR;
        bstrVal = SysAllocString(text.c_str());
    }
    Variant(const Variant &) = delete;
    ~Variant() { VariantClear(this); }
};

class AutomationObject
{
public:
    explicit AutomationObject(const wchar_t *programId)
    {
        CLSID classId;
        check(CLSIDFromProgID(programId, &classId));
        check(CoCreateInstance(classId, nullptr, CLSCTX_SERVER, IID_PPV_ARGS(&m_object)));
    }
    AutomationObject(const AutomationObject &) = delete;
    ~AutomationObject() { m_object->Release(); }

    /// Automation takes the arguments from the last to the first.
    void call(std::wstring method, std::span<Variant> arguments = {}, Variant *result = nullptr)
    {
        wchar_t *name = method.data();
        DISPID member = 0;
        check(m_object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &member));
        DISPPARAMS parameters = {arguments.data(), nullptr, UINT(arguments.size()), 0};
        check(m_object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, result,
                               nullptr, nullptr));
    }

private:
    IDispatch *m_object = nullptr;
};

/// Under Wine the program's paths are those of Linux, which a Windows program cannot open.
std::wstring windowsPath(const std::string &path)
{
    using Convert = wchar_t *(CDECL *)(const char *);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
    wchar_t *converted = convert ? convert(path.c_str()) : nullptr;
    const std::wstring result = converted ? converted : widen(path);
    HeapFree(GetProcessHeap(), 0, converted);
    return result;
}

} // namespace

void importIntoAmiBroker(const std::string &path, const std::string &formatDefinition)
{
    AutomationObject application(L"broker.application");
    Variant arguments[] = {widen(formatDefinition), windowsPath(path), asciiImport};
    Variant result;
    application.call(L"Import", arguments, &result);
    application.call(L"RefreshAll");

    check(VariantChangeType(&result, &result, 0, VT_I4));
    if (result.lVal != 0)
        throw std::runtime_error("The import ended with " + std::to_string(result.lVal));
}

} // namespace tarvello::bridge
