#pragma once

#include "core/database.h"
#include "core/liststore.h"
#include "core/log.h"
#include "core/prompts.h"
#include "core/rungate.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "core/symbolstore.h"
#include "core/symboltables.h"
#include "core/versioncheck.h"
#include "platform/clock.h"
#include "platform/deployment.h"
#include "platform/httpclient.h"
#include "platform/paths.h"

namespace tarvello {

/// What lives from start-up to exit. Runs and windows get the whole; the classes under them only their part.
struct Services
{
    /// Reads tarvello.ini and opens the database; throws Error when it cannot.
    Services(const paths::ProgramFolder &programFolder, Clock &programClock, Prompts &userPrompts);
    Q_DISABLE_COPY_MOVE(Services)

    const paths::ProgramFolder folder;
    const Deployment deployment;
    Clock &clock;
    Prompts &prompts;
    Database database;
    Settings settings;
    SettingsStore settingsStore{database, &prompts};
    ListStore lists{database, prompts};
    SymbolStore symbols{database};
    HttpClient http{deployment.hosts, clock};
    Log log;
    SymbolTables symbolTables{folder, http, database, settings};
    VersionCheck versionCheck{http, prompts, settings};
    RunGate runGate;
};

/// Gives a program folder its tarvello.ini and its database, each only if it is missing.
/// `deployment` is the content of a new tarvello.ini. Returns whether the database is new.
bool setUpProgramFolder(const paths::ProgramFolder &folder, const QByteArray &deployment);

/// The tarvello.ini of a new installation.
QByteArray defaultDeploymentFile();

} // namespace tarvello
