#pragma once

#include "core/services.h"

namespace tarvello {

Address homePage();
Address supportPage();

/// The page's URL; no value, after telling the user which line to fill in, when its role has no host.
std::optional<QUrl> urlForUser(Services &services, const Address &page);

/// Opens a page in the user's own browser.
void openWebPage(Services &services, const Address &page);

/// Opens an address in the user's own browser, or gives it to the user when no browser can be started.
void openAddress(Prompts &prompts, const QUrl &address);

} // namespace tarvello
