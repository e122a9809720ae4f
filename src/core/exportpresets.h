#pragma once

#include "core/database.h"
#include "core/prompts.h"

namespace tarvello {

/// The export programs that table globaal remembers, each with a switch and most with a folder.
enum class ExportPreset {
    Amibroker,
    HermesKbf,
    Metastock,
    Excel,
    StockguruPrn,
    Vision2000,
    PrnAllSymbols,
    Vikingen,
    Ascii,
    AdvancedGet,
    EasyCharts,
};

/// The preset's folder under the export root, ending in a separator; empty for AmiBroker.
QString presetFolder(ExportPreset preset, const QString &baseFolder);

/// Switches on the chosen presets, with their folders under `baseFolder`, and the others off. Never throws.
void storeExportPresets(Database &database, Prompts &prompts, const QList<ExportPreset> &chosen,
                        const QString &baseFolder);

QString defaultExportFolder();

/// `folder` if it still exists; otherwise the default folder, after telling the user.
QString checkFolder(Prompts &prompts, const QString &folder);

} // namespace tarvello
