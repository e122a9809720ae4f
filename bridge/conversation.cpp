#include "conversation.h"

#include "channel.h"

#include <dde.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace tarvello::bridge {

namespace {

constexpr UINT patienceMilliseconds = 5000;
constexpr UINT watchMilliseconds = 500;
constexpr UINT_PTR positiveAcknowledgement = 0x8000;

ATOM addAtom(const std::string &name)
{
    return GlobalAddAtomW(widen(name).c_str());
}

/// The first line of the value.
std::string textOf(const DDEDATA &data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data.Value);
    const std::string_view text(bytes, strnlen(bytes, size - offsetof(DDEDATA, Value)));
    return narrow(widen(text.substr(0, text.find_first_of("\r\n")), CP_ACP));
}

} // namespace

Conversation::Conversation(const std::string &server, const std::string &topic)
    : m_serverName(server)
    , m_topic(topic)
    , m_window([this](UINT message, WPARAM wParam, LPARAM lParam) {
        handle(message, reinterpret_cast<HWND>(wParam), lParam);
    })
{
    const ATOM serverAtom = addAtom(server);
    const ATOM topicAtom = addAtom(topic);
    SendMessageTimeoutW(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(m_window.handle()),
                        MAKELPARAM(serverAtom, topicAtom), SMTO_ABORTIFHUNG, patienceMilliseconds, nullptr);
    m_initiating = false;
    GlobalDeleteAtom(serverAtom);
    GlobalDeleteAtom(topicAtom);
    if (!m_server)
        throw std::runtime_error("No DDE server " + server + " answers for the topic " + topic);

    // A server that is killed says nothing.
    SetTimer(m_window.handle(), 1, watchMilliseconds, nullptr);
}

Conversation::~Conversation()
{
    if (m_server)
        terminate(m_server);
    for (const auto &[atom, item] : m_items)
        GlobalDeleteAtom(atom);
}

void Conversation::link(const std::string &item)
{
    const ATOM atom = addAtom(item);
    if (!atom) {
        writeLine({word::refused});
        return;
    }
    // The message takes one reference to the atom with it; another keeps its number ours.
    if (m_items.emplace(atom, item).second)
        addAtom(item);

    m_pendingOptions = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DDEADVISE));
    static_cast<DDEADVISE *>(GlobalLock(m_pendingOptions))->cfFormat = CF_TEXT;
    GlobalUnlock(m_pendingOptions);
    if (!m_server
        || !PostMessageW(m_server, WM_DDE_ADVISE, reinterpret_cast<WPARAM>(m_window.handle()),
                         PackDDElParam(WM_DDE_ADVISE, reinterpret_cast<UINT_PTR>(m_pendingOptions), atom)))
        loseServer();
}

void Conversation::handle(UINT message, HWND sender, LPARAM lParam)
{
    if (message == WM_DDE_ACK && m_initiating) {
        // Of several terminals the first will do.
        if (m_server)
            terminate(sender);
        else
            m_server = sender;
    } else if (!m_server) {
        return;
    } else if (message == WM_TIMER && !IsWindow(m_server)) {
        loseServer();
    } else if (message == WM_DDE_ACK && sender == m_server) {
        takeAcknowledgement(lParam);
    } else if (message == WM_DDE_DATA && sender == m_server) {
        takeData(lParam);
    } else if (message == WM_DDE_TERMINATE && sender == m_server) {
        terminate(m_server);
        loseServer();
    }
}

void Conversation::takeAcknowledgement(LPARAM lParam)
{
    UINT_PTR status = 0;
    UINT_PTR atom = 0;
    UnpackDDElParam(WM_DDE_ACK, lParam, &status, &atom);
    FreeDDElParam(WM_DDE_ACK, lParam);
    GlobalDeleteAtom(ATOM(atom));

    const HGLOBAL options = std::exchange(m_pendingOptions, nullptr);
    if (!options)
        return;
    const bool accepted = status & positiveAcknowledgement;
    if (!accepted)
        GlobalFree(options);
    writeLine({accepted ? word::ok : word::refused});
}

void Conversation::takeData(LPARAM lParam)
{
    UINT_PTR memory = 0;
    UINT_PTR atom = 0;
    UnpackDDElParam(WM_DDE_DATA, lParam, &memory, &atom);
    FreeDDElParam(WM_DDE_DATA, lParam);

    const auto block = reinterpret_cast<HGLOBAL>(memory);
    const size_t size = block ? GlobalSize(block) : 0;
    const auto *data = size >= offsetof(DDEDATA, Value) ? static_cast<DDEDATA *>(GlobalLock(block)) : nullptr;
    const bool acknowledge = data && data->fAckReq;
    if (data) {
        if (const auto item = m_items.find(ATOM(atom)); item != m_items.end() && data->cfFormat == CF_TEXT)
            writeLine({word::value, m_topic, item->second, textOf(*data, size)});
        const bool release = data->fRelease;
        GlobalUnlock(block);
        if (release)
            GlobalFree(block);
    }

    if (acknowledge)
        PostMessageW(m_server, WM_DDE_ACK, reinterpret_cast<WPARAM>(m_window.handle()),
                     PackDDElParam(WM_DDE_ACK, positiveAcknowledgement, atom));
    else
        GlobalDeleteAtom(ATOM(atom));
}

void Conversation::terminate(HWND partner) const
{
    PostMessageW(partner, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(m_window.handle()), 0);
}

void Conversation::loseServer()
{
    m_server = nullptr;
    writeLine({word::ended, "The DDE server " + m_serverName + " has ended the connection"});
}

} // namespace tarvello::bridge
