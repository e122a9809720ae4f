// An automation object "broker.application". It writes each call as a line, an import with the content of
// its file. A line of its input sets what the following imports return.

#include "channel.h"
#include "win32.h"

#include <ole2.h>

using namespace tarvello::bridge;

namespace {

constexpr wchar_t classIdText[] = L"{7A1C5E52-30B1-4D0B-9E55-6B2F0C7D4A19}";
enum Member { Import = 1, RefreshAll };

/// Only a path with a drive counts, as on Windows.
std::string contentOf(std::wstring_view path)
{
    std::string content(4096, '\0');
    DWORD size = 0;
    if (path.substr(1).starts_with(L":\\")) {
        const HANDLE file = CreateFileW(path.data(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ReadFile(file, content.data(), DWORD(content.size()), &size, nullptr);
        CloseHandle(file);
    }
    return content.substr(0, size);
}

/// Its own factory, which lives as long as the process.
struct Application final : IDispatch, IClassFactory
{
    long importResult = 0;

    HRESULT QueryInterface(REFIID id, void **object) override
    {
        *object = nullptr;
        if (id == IID_IUnknown || id == IID_IDispatch)
            *object = static_cast<IDispatch *>(this);
        else if (id == IID_IClassFactory)
            *object = static_cast<IClassFactory *>(this);
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown *, REFIID id, void **object) override
    {
        return QueryInterface(id, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    HRESULT GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *names, UINT, LCID, DISPID *member) override
    {
        const std::wstring_view name = names[0];
        *member = name == L"Import" ? Import : name == L"RefreshAll" ? RefreshAll : DISPID_UNKNOWN;
        return *member == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS *parameters, VARIANT *result, EXCEPINFO *,
                   UINT *) override
    {
        if (member == RefreshAll) {
            writeLine({"RefreshAll"});
            return S_OK;
        }
        if (parameters->cArgs != 3)
            return DISP_E_BADPARAMCOUNT;
        const VARIANT *reversed = parameters->rgvarg;
        writeLine({"Import", std::to_string(reversed[2].iVal), contentOf(reversed[1].bstrVal),
                   narrow(reversed[0].bstrVal)});
        result->vt = VT_I4;
        result->lVal = importResult;
        return S_OK;
    }
};

} // namespace

int main()
{
    CoInitialize(nullptr);
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\broker.application\\CLSID", nullptr, REG_SZ,
                    classIdText, sizeof classIdText);
    CLSID classId;
    CLSIDFromString(classIdText, &classId);
    Application application;
    DWORD registration = 0;
    CoRegisterClassObject(classId, static_cast<IClassFactory *>(&application), CLSCTX_LOCAL_SERVER,
                          REGCLS_MULTIPLEUSE, &registration);
    writeLine({"ready"});
    serveLines([&application](const Fields &line) {
        application.importResult = std::stol(line[0]);
        writeLine({"ready"});
    });
    CoRevokeClassObject(registration);
    CoUninitialize();
}
