#include "core/exportpresets.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace tarvello {

namespace {

struct Preset
{
    const char *switchColumn;
    const char *folderColumn = nullptr;
    QStringView subFolder;
};

// In the order of ExportPreset.
constexpr Preset presets[] = {
    {.switchColumn = "selectamibroker"},
    {"select2", "h2", u"Hermes KBF"},
    {"selectmetastock", "metastock", u"Metastock"},
    {"selectexcel", "excel", u"Excel"},
    {"selectstockguru", "stockguru", u"Stockguru PRN"},
    {"select7", "h3", u"Vision 2000"},
    {"selectprn", "prn", u"PRN format"},
    {"select8", "h5", u"Vikingen"},
    {"select1", "h1", u"ASCII"},
    {"select12", "h8", u"Advanced Get"},
    {"select10", "h7", u"EasyCharts"},
};

void setColumn(sql::Connection &db, const QByteArray &column, const QVariant &value)
{
    db.execute("UPDATE globaal SET " + column + " = ?", {value});
}

} // namespace

QString presetFolder(ExportPreset preset, const QString &baseFolder)
{
    const QStringView name = presets[qToUnderlying(preset)].subFolder;
    return name.isEmpty() ? QString()
                          : paths::withSeparator(paths::withSeparator(baseFolder) + name.toString());
}

void storeExportPresets(Database &database, Prompts &prompts, const QList<ExportPreset> &chosen,
                        const QString &baseFolder)
{
    if (chosen.contains(ExportPreset::HermesKbf))
        tryQuietly(
            [&] { files::makeFolder(paths::resolve(presetFolder(ExportPreset::HermesKbf, baseFolder))); });

    database.attempt(prompts, [&] {
        sql::Connection &db = database.connection();
        sql::Transaction transaction(db);
        for (const Preset &preset : presets)
            setColumn(db, preset.switchColumn, false);
        for (const ExportPreset choice : chosen) {
            const Preset &preset = presets[qToUnderlying(choice)];
            setColumn(db, preset.switchColumn, true);
            if (!preset.folderColumn)
                continue;
            const QString folder = presetFolder(choice, baseFolder);
            setColumn(db, preset.folderColumn,
                      choice == ExportPreset::Metastock ? paths::withoutSeparator(folder) : folder);
        }
        transaction.commit();
    });
}

QString defaultExportFolder()
{
    return paths::resolve("c:\\");
}

QString checkFolder(Prompts &prompts, const QString &folder)
{
    constexpr qsizetype driveRootLength = 3;
    if (folder.size() <= driveRootLength || folder == defaultExportFolder()
        || files::folderExists(paths::resolve(folder)))
        return folder;
    prompts.inform(
        QString("The folder %1 has been removed\n       New foldername: %2\n   Please change it if necessary")
            .arg(folder, defaultExportFolder()),
        Prompts::Icon::Critical);
    return defaultExportFolder();
}

} // namespace tarvello
