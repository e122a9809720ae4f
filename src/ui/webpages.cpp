#include "ui/webpages.h"

namespace tarvello {

Address homePage()
{
    return {.host = Host::Web, .path = "/"};
}

Address supportPage()
{
    return {.host = Host::MakerWeb, .path = "/cgi-bin/support/pdesk.cgi"};
}

std::optional<QUrl> urlForUser(Services &services, const Address &page)
{
    const Hosts &hosts = services.deployment.hosts;
    if (hosts.isSet(page.host))
        return hosts.url(page);
    services.prompts.inform(Hosts::missingHostMessage(page.host), Prompts::Icon::Warning);
    return std::nullopt;
}

void openWebPage(Services &services, const Address &page)
{
    if (const auto url = urlForUser(services, page))
        openAddress(services.prompts, *url);
}

void openAddress(Prompts &prompts, const QUrl &address)
{
    if (!prompts.openDocument(address))
        prompts.inform("No web browser could be started.\nPlease open this address yourself:\n"
                           + address.toString(),
                       Prompts::Icon::Warning);
}

} // namespace tarvello
