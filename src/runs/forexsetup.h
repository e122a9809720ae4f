#pragma once

#include "core/forexpairs.h"
#include "core/settingsstore.h"
#include "runs/forextick.h"

namespace tarvello {

/// What the forex receiver remembers.
struct ForexSettings
{
    QString folder;
    PriceRule rule = PriceRule::Ask;
    bool exportOnConnect = false;

    static ForexSettings load(SettingsStore &store);
    /// Stores what differs from `shown`: a setting that could not be read shows its default, which must not
    /// go over the stored one.
    void save(SettingsStore &store, const ForexSettings &shown) const;
};

/// These two add all of their pairs or none, and throw Error.
void addDefaultPairs(Database &database);

/// A set file has one symbol a line. An empty file is a failure.
void addPairsOfSetFile(Database &database, const QString &path);

} // namespace tarvello
