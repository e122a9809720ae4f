#pragma once

#include "win32.h"

#include <map>

namespace tarvello::bridge {

/// A DDE conversation on one topic, which writes what it hears as lines. It speaks the raw messages, because
/// the DDE library of Wine loses and mixes up values during a burst.
class Conversation
{
public:
    /// Throws std::runtime_error when no server answers.
    Conversation(const std::string &server, const std::string &topic);
    ~Conversation();

    /// Asks for every new value of an item. The reply is written when the server has answered.
    void link(const std::string &item);

private:
    void handle(UINT message, HWND sender, LPARAM lParam);
    void takeAcknowledgement(LPARAM lParam);
    void takeData(LPARAM lParam);
    void terminate(HWND partner) const;
    void loseServer();

    std::string m_serverName;
    std::string m_topic;
    bool m_initiating = true;
    HWND m_server = nullptr;
    std::map<ATOM, std::string> m_items; ///< as they were spelled; atoms ignore case
    HGLOBAL m_pendingOptions = nullptr;
    MessageWindow m_window;
};

} // namespace tarvello::bridge
