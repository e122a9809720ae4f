#pragma once

#include "core/symbolrules.h"
#include "platform/hosts.h"

#include <optional>

namespace tarvello {

enum class InfoPage { Profile, News, Research, Options };

/// The pages that the services have about the shares of a region.
QList<InfoPage> infoPagesOf(Region region);

/// No value when there is nothing to show.
std::optional<Address> infoPageAddress(InfoPage page, const QString &symbol);

} // namespace tarvello
