#pragma once

#include "core/exportformat.h"
#include "core/exportpresets.h"

#include <span>

/// What Easy Configuration offers.
namespace tarvello {

struct WizardMarket
{
    int box;          ///< the number of its check box
    QStringView code; ///< the name of its symbol file and of its history package
    int listNumber;
    int marketId;
    bool hasListSettings; ///< the settings "list<n>" and "DList<n>" of early versions
    QStringView caption;
    QStringView name;
    QStringView failureName;
    QStringView oddFolderName = {};

    QString folderName() const { return (oddFolderName.isEmpty() ? name : oddFolderName).toString(); }
};

struct WizardFormat
{
    int option; ///< the number of its option button
    ExportPreset preset;
    ExportFormat format;
    bool hasSymbolFiles; ///< in a folder for each list; else each run makes one new file of all symbols
    QStringView extension;
    QStringView caption;
    QStringView name;
};

struct MetastockVersion
{
    int option;
    int folderLimit; ///< the most securities that it reads in one folder
    QStringView caption;
    QStringView name;
};

/// In the order in which they are set up.
std::span<const WizardMarket> wizardMarkets();

/// These two in the order in which they are shown.
std::span<const WizardFormat> wizardFormats();
std::span<const MetastockVersion> metastockVersions();

const WizardFormat &wizardFormat(ExportFormat format);
const MetastockVersion &defaultMetastockVersion();
QString defaultBaseFolder();

} // namespace tarvello
