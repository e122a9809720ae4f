#pragma once

#include "core/quote.h"
#include "wizard/choices.h"

#include <QSet>

namespace tarvello {

/// A market that the user has ticked, and what has become of it.
struct ChosenMarket
{
    const WizardMarket *market = nullptr;
    bool listFailed = false;    ///< its symbol file did not arrive
    bool packageFailed = false; ///< its history did not arrive, or not all of it was written

    ExportTarget target = {};
    QList<int> listIds = {};
    QList<NamedSymbol> symbols = {}; ///< as they are stored

    // By code, for MetaStock
    QSet<QString> earlierSecurities = {}; ///< were in the market's folders already
    QSet<QString> failedSecurities = {};  ///< could not be made
};

/// What the pages of one run of Easy Configuration hand on to each other.
struct WizardState
{
    QList<ChosenMarket> markets; ///< in the order of wizardMarkets()
    QString baseFolder = defaultBaseFolder();
    const WizardFormat *format = &wizardFormat(ExportFormat::Ascii);
    const MetastockVersion *metastockVersion = nullptr; ///< until its page has been shown

    QStringList foldersMade;
    QString serverFolder; ///< where the update hosts keep the markets' files
    QDate packageDate;    ///< the last day that the history packages hold

    bool isMetastockChosen() const { return format->format == ExportFormat::MetastockEod; }

    /// The first day of the download that follows the packages. Files of all symbols are not merged by date,
    /// so they must not get the packages' last day again.
    QDate firstDayToDownload() const { return packageDate.addDays(format->hasSymbolFiles ? 0 : 1); }
};

} // namespace tarvello
