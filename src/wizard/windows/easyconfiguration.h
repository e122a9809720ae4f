#pragma once

#include "core/services.h"
#include "metastock/vestrum.h"
#include "writers/writercatalog.h"

class QWidget;

namespace tarvello {

/// The days after the history packages, which are left to the historical downloader.
struct RemainingDays
{
    QList<int> listIds;
    QDate firstDay;
};

/// Rebuilds the index of the MetaStock folders below `root`, in a dialog over `parent`. False when the user
/// cancels that.
using FolderIndexing = std::function<bool(const QString &root, QWidget *parent)>;

struct WizardEnd
{
    /// The configuring page has run, and has stored settings. They take effect when they are next loaded.
    bool configured = false;
    /// Only when the user came to the very end.
    std::optional<RemainingDays> remaining;
};

/// Shows the pages of Easy Configuration, one after the other.
WizardEnd showWizardPages(Services &services, MetaStockServices &metaStock, const WriterCatalog &writers,
                          FolderIndexing indexFolders, QWidget *parent);

} // namespace tarvello
