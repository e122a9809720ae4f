#pragma once

#include "core/database.h"
#include "core/prompts.h"

#include <chrono>

namespace tarvello {

/// The settings in force. The preferences change them in place, so read them when they are needed.
struct Settings
{
    // Requests
    QString quoteRegion = "US";              ///< "US", "EU", "AU" or "SG"
    std::chrono::seconds requestTimeout{60}; ///< raised by every time-out, until the program ends
    int requestAttempts = 2;
    bool useDelay = true;
    std::chrono::milliseconds requestInterval{125};

    // Quotes
    bool rejectZeroVolume = false;
    bool adjustSplits = true;
    bool noCurrentQuotes = false; ///< during a historical download
    bool logEnabled = false;

    // Exports
    bool exportKbf = false; ///< Hermes KBF files are written for every list, beside its own format
    QString kbfFolder;
    bool prnByName = false; ///< name the format's files after the security instead of the symbol
    bool asciiByName = false;
    bool kbfByName = false;
    bool getByName = false;
    bool keepMetastockNames = false;
    int metaMaxSymbols = 2000;

    // Installed versions
    int conversionVersion = 0;
    int symbolsVersion = 0;
    int installedHelpVersion = 0;

    /// False until the stored settings have been loaded. Until then they are the defaults, and storing them
    /// would put those over the user's choices.
    bool loaded = false;

    /// After a request has timed out: ten seconds more, up to `limit`.
    void raiseRequestTimeout(std::chrono::seconds limit);
};

/// Calls `visit` with a pointer to each member of Settings that the preferences edit.
void forEachPreference(const auto &visit)
{
    visit(&Settings::requestTimeout);
    visit(&Settings::requestAttempts);
    visit(&Settings::adjustSplits);
    visit(&Settings::logEnabled);
    visit(&Settings::keepMetastockNames);
    visit(&Settings::noCurrentQuotes);
    visit(&Settings::rejectZeroVolume);
    visit(&Settings::useDelay);
    visit(&Settings::requestInterval);
    visit(&Settings::quoteRegion);
}

/// Whether they differ in a setting that the preferences edit.
inline bool preferencesDiffer(const Settings &one, const Settings &other)
{
    bool differs = false;
    forEachPreference([&](auto field) { differs |= one.*field != other.*field; });
    return differs;
}

/// Brings an older database up to date, repairs a few rows and loads `settings`. Never throws. Aborted or
/// Ignored when the user answered so while another program held the database; otherwise Done, also when the
/// settings could not be read, which the user has then been told. `settings.loaded` says which.
StepResult initDatabase(Database &database, Prompts &prompts, Settings &settings);

/// Loads the stored settings into `settings`, which were never read, and keeps the preferences in which it
/// differs from `shown`: what the user changed in a window that showed defaults. False, and `settings` as it
/// was, while they still cannot be read.
bool loadBeneathChanges(Database &database, Prompts &prompts, Settings &settings, const Settings &shown);

/// Before a run, which works from them: settings that were never read, as after Ignore at the start, are
/// loaded beneath what was changed in them since. While they still cannot be read the run may go on with the
/// defaults, and `prompts` are told so (Ignored); Aborted when the user answered so, and then it may not.
StepResult loadBeforeRun(Database &database, Prompts &prompts, Settings &settings);

/// What loadBeforeRun() tells.
inline constexpr char defaultSettingsInUse[] =
    "The stored settings could not be read, so this download works with the default settings";

/// What the preferences tell when they open without them.
inline constexpr char unreadPreferencesShown[] =
    "The stored settings could not be read, so those shown are not the stored ones";

/// Stores, in one transaction, the requests' and the quotes' settings and the switch for MetaStock names: all
/// that the preferences change. Throws Error.
void storePreferences(Database &database, const Settings &settings);

/// The same, and when another program holds the database, the user may try again once it has let go, and is
/// told after Abort or Ignore that nothing was stored. Other failures are thrown. True when they were stored.
bool storePreferences(Database &database, Prompts &prompts, const Settings &settings);

} // namespace tarvello
