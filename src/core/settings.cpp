#include "core/settings.h"

#include "core/exportpresets.h"
#include "core/settingsstore.h"
#include "core/symbolstore.h"
#include "core/text.h"

namespace tarvello {

using namespace std::chrono_literals;

namespace {

constexpr int shortestTimeout = 30;
constexpr int mostAttempts = 5;

/// Whether the upgrade and the repairs below have nothing left to do.
bool isUpToDate(sql::Connection &db)
{
    const auto hasColumns = [&db](const QByteArray &table, const QStringList &columns) {
        return std::ranges::all_of(columns,
                                   [&](const QString &column) { return db.hasColumn(table, column); });
    };
    return hasColumns("Lists", {"connectionstring"})
           && hasColumns("history", {"formatID", "folder", "extension", "oi"})
           && db.texts(
                  QString("SELECT EXISTS (SELECT * FROM ddeservers) AND NOT EXISTS (SELECT * FROM globaal "
                          "WHERE h11 IS NULL OR H10 IS NULL OR H9 IS NULL OR teller2 < %1 OR teller3 > %2) "
                          "AND NOT EXISTS (SELECT * FROM fondsen WHERE codeyahoo = 'OMXS30.ST') "
                          "AND EXISTS (SELECT * FROM fondsen WHERE codeyahoo = '^OMX')")
                      .arg(shortestTimeout)
                      .arg(mostAttempts)
                      .toLatin1())
                  == QStringList{"1"};
}

void upgradeAndRepair(sql::Connection &db)
{
    // Most starts have nothing to change, and then take no write lock, which another program may hold.
    if (isUpToDate(db))
        return;
    // Each of these fails, or changes nothing, once it has been done.
    const QByteArrayList statements = {
        "ALTER TABLE Lists ADD COLUMN connectionstring TEXT",
        "ALTER TABLE history ADD COLUMN formatID INTEGER",
        "ALTER TABLE history ADD COLUMN folder TEXT",
        "ALTER TABLE history ADD COLUMN extension TEXT",
        "ALTER TABLE history ADD COLUMN oi INTEGER",
        "INSERT INTO ddeservers SELECT NULL, 'MT4' WHERE NOT EXISTS (SELECT * FROM ddeservers)",
        "UPDATE globaal SET h11 = '0' WHERE h11 IS NULL",
        "UPDATE globaal SET H10 = '0' WHERE H10 IS NULL",
        "UPDATE globaal SET H9 = '0' WHERE H9 IS NULL",
        QString("UPDATE globaal SET teller2 = %1 WHERE teller2 < %1").arg(shortestTimeout).toLatin1(),
        QString("UPDATE globaal SET teller3 = %1 WHERE teller3 > %1").arg(mostAttempts).toLatin1(),
        // The quote service knows the Stockholm index as ^OMX.
        "DELETE FROM fondsen WHERE codeyahoo = 'OMXS30.ST'",
        "INSERT INTO fondsen (codeyahoo, naamyahoo, marktid, typeyahoo) VALUES ('^OMX', 'OMXS30', "
            + QByteArray::number(indicesMarketId) + ", 'Index')",
    };
    // One wait for the write lock, not one for each.
    sql::Transaction transaction(db);
    for (const QByteArray &statement : statements)
        tryQuietly([&] { db.executeScript(statement); });
    transaction.commit();
}

/// Loads table globaal, and returns the stored export folders, that of Hermes KBF first.
QStringList loadOlderSettings(sql::Connection &db, Settings &settings)
{
    enum Column {
        Kbf,
        PrnByName,
        AsciiByName,
        KbfByName,
        GetByName,
        Timeout,
        Attempts,
        Log,
        Conversion,
        Symbols,
        FirstFolder,
        LastFolder = FirstFolder + 4
    };
    auto query = db.query("SELECT select2, select3, select5, select6, select13, ifnull(teller2, 60), "
                          "ifnull(teller3, 2), teller4, H10, H9, h2, h3, h5, h7, h8 FROM globaal");
    const sql::Row *row = query.next();
    if (!row)
        throw Error(Error::BadFileFormat, "The settings row is missing");

    settings.exportKbf = row->integer(Kbf) != 0;
    settings.prnByName = row->integer(PrnByName) != 0;
    settings.asciiByName = row->integer(AsciiByName) != 0;
    settings.kbfByName = row->integer(KbfByName) != 0;
    settings.getByName = row->text(GetByName) == u"1";
    settings.requestTimeout = std::chrono::seconds(std::max(row->integer(Timeout), shortestTimeout));
    settings.requestAttempts = std::min(row->integer(Attempts), mostAttempts);
    settings.logEnabled = row->integer(Log) != 0;
    settings.conversionVersion = leadingInteger(row->text(Conversion));
    settings.symbolsVersion = leadingInteger(row->text(Symbols));

    QStringList folders;
    for (int column = FirstFolder; column <= LastFolder; ++column)
        folders += row->isNull(column) ? defaultExportFolder() : row->text(column).trimmed();
    return folders;
}

void loadKeyedSettings(SettingsStore &store, Settings &settings)
{
    const Settings defaults;
    settings.keepMetastockNames = store.readFlag("MetaNotChange", defaults.keepMetastockNames);
    settings.adjustSplits = store.readNumber("split", defaults.adjustSplits) != 0;
    settings.metaMaxSymbols = store.readNumber("Metaversion", defaults.metaMaxSymbols);
    settings.requestInterval = 1ms
                               * leadingInteger(store.readSetting(
                                   "IntervalDownload", QString::number(defaults.requestInterval.count())));
    settings.useDelay = store.readFlag("Isdelay", defaults.useDelay);
    settings.installedHelpVersion = store.readNumber("helpversion", defaults.installedHelpVersion);
    settings.noCurrentQuotes = store.readNumber("dcurrent", defaults.noCurrentQuotes) != 0;
}

} // namespace

void Settings::raiseRequestTimeout(std::chrono::seconds limit)
{
    requestTimeout = std::min(requestTimeout + 10s, limit);
}

StepResult initDatabase(Database &database, Prompts &prompts, Settings &settings)
{
    SettingsStore store(database);
    QStringList folders;
    bool hasOlderSettings = false;
    // A database that another program holds gives one box, whose Retry loads it all again; no setting is
    // silently left at its default.
    const StepResult loaded = database.attempt(prompts, [&] {
        // These two hold even when table globaal cannot be read.
        settings.quoteRegion = store.readSetting("LandCode", Settings().quoteRegion);
        settings.rejectZeroVolume = store.readFlag("reject", Settings().rejectZeroVolume);
        try {
            upgradeAndRepair(database.connection());
            folders = loadOlderSettings(database.connection(), settings);
        } catch (const Error &error) {
            if (sql::isBusy(error))
                throw;
            return;
        }
        hasOlderSettings = true;
        loadKeyedSettings(store, settings);
    });
    if (loaded != StepResult::Done)
        return loaded;
    if (!hasOlderSettings) {
        prompts.inform("unable to open database");
        return loaded;
    }
    settings.loaded = true;

    for (QString &folder : folders)
        folder = checkFolder(prompts, folder);
    settings.kbfFolder = folders.first();
    return loaded;
}

namespace {

StepResult loadBeneath(Database &database, Prompts &prompts, Settings &settings, const Settings &shown)
{
    Settings stored;
    const StepResult result = initDatabase(database, prompts, stored);
    if (!stored.loaded)
        return result == StepResult::Aborted ? result : StepResult::Ignored;
    forEachPreference([&](auto field) {
        if (settings.*field != shown.*field)
            stored.*field = settings.*field;
    });
    settings = stored;
    return StepResult::Done;
}

} // namespace

bool loadBeneathChanges(Database &database, Prompts &prompts, Settings &settings, const Settings &shown)
{
    return loadBeneath(database, prompts, settings, shown) == StepResult::Done;
}

StepResult loadBeforeRun(Database &database, Prompts &prompts, Settings &settings)
{
    if (settings.loaded)
        return StepResult::Done;
    // What differs from the defaults was changed since, as in a Preferences window that showed them.
    const StepResult result = loadBeneath(database, prompts, settings, Settings());
    if (result == StepResult::Ignored)
        prompts.inform(defaultSettingsInUse, Prompts::Icon::Warning);
    return result;
}

void storePreferences(Database &database, const Settings &settings)
{
    sql::Transaction transaction(database.connection());
    database.connection().execute(
        "UPDATE globaal SET teller2 = ?, teller3 = ?, teller4 = ?, teller5 = ifnull(teller5, 1)",
        {int(settings.requestTimeout.count()), settings.requestAttempts, settings.logEnabled});
    SettingsStore store(database);
    store.writeNumber("split", settings.adjustSplits);
    store.writeNumber("dcurrent", settings.noCurrentQuotes);
    store.writeSetting("LandCode", settings.quoteRegion);
    store.writeFlag("Isdelay", settings.useDelay);
    store.writeFlag("reject", settings.rejectZeroVolume);
    store.writeNumber("Intervaldownload", int(settings.requestInterval.count()));
    store.writeFlag("MetaNotChange", settings.keepMetastockNames);
    transaction.commit();
}

bool storePreferences(Database &database, Prompts &prompts, const Settings &settings)
{
    return storedOrSaid(prompts,
                        database.attemptWhileHeld(prompts, [&] { storePreferences(database, settings); }));
}

} // namespace tarvello
