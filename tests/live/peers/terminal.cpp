// A DDE server "MT4". Each line "topic, item, text" of its input is an update. It refuses the item "XXXYYY".
// It uses the system's DDE library, so that the bridge's own messages meet somebody else's.

#include "channel.h"
#include "win32.h"

#include <ddeml.h>

#include <map>

using namespace tarvello::bridge;

namespace {

// The library's callback carries no state.
DWORD instance = 0;
std::map<HCONV, std::string> topics;
Fields update;

std::string textOf(HSZ name)
{
    wchar_t text[256] = {};
    DdeQueryStringW(instance, name, text, std::size(text), CP_WINUNICODE);
    return narrow(text);
}

HSZ nameOf(const std::string &text)
{
    return DdeCreateStringHandleW(instance, widen(text).c_str(), CP_WINUNICODE);
}

HDDEDATA CALLBACK answer(UINT type, UINT, HCONV conversation, HSZ topic, HSZ item, HDDEDATA, ULONG_PTR,
                         ULONG_PTR)
{
    const auto yes = reinterpret_cast<HDDEDATA>(TRUE);
    switch (type) {
    case XTYP_CONNECT:
        return yes;
    case XTYP_CONNECT_CONFIRM:
        topics[conversation] = textOf(topic);
        return nullptr;
    case XTYP_ADVSTART:
        return textOf(item) == "XXXYYY" ? nullptr : yes;
    case XTYP_ADVREQ:
        // Wine asks for the item in every conversation, whatever its topic.
        if (topics[conversation] != update[0])
            return nullptr;
        return DdeCreateDataHandle(instance, reinterpret_cast<BYTE *>(update[2].data()),
                                   DWORD(update[2].size() + 1), 0, item, CF_TEXT, 0);
    default:
        return nullptr;
    }
}

} // namespace

int main()
{
    DdeInitializeW(&instance, answer, APPCLASS_STANDARD, 0);
    DdeNameService(instance, nameOf("MT4"), nullptr, DNS_REGISTER);
    writeLine({"ready"});
    serveLines([](const Fields &line) {
        update = line;
        DdePostAdvise(instance, nameOf(line.at(0)), nameOf(line.at(1)));
    });
}
