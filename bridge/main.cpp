// tarvello-bridge.exe: does for Tarvello Pro what only a Win32 program can. See platform/bridgeprotocol.h.

#include "amibroker.h"
#include "channel.h"
#include "chart.h"
#include "conversation.h"

#include <objbase.h>

#include <stdexcept>

using namespace tarvello::bridge;

namespace {

/// By server and topic.
using Conversations = std::map<std::pair<std::string, std::string>, Conversation>;

void serve(const Fields &request, Conversations &conversations)
{
    if (request[0] == word::import && request.size() == 3) {
        importIntoAmiBroker(request[1], request[2]);
        writeLine({word::ok});
    } else if (request[0] == word::press && request.size() == 2) {
        writeLine({pressChartToolbarButton(request[1]) ? word::ok : word::refused});
    } else if (request[0] == word::link && request.size() == 4) {
        const auto entry = conversations.try_emplace({request[1], request[2]}, request[1], request[2]).first;
        entry->second.link(request[3]);
    } else {
        throw std::runtime_error("The bridge does not know the request " + request[0]);
    }
}

} // namespace

int main()
{
    CoInitialize(nullptr);
    Conversations conversations;
    serveLines([&conversations](const Fields &request) {
        try {
            serve(request, conversations);
        } catch (const std::exception &failure) {
            writeLine({word::failed, failure.what()});
        }
    });
    CoUninitialize();
}
