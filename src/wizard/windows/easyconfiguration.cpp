#include "wizard/windows/easyconfiguration.h"

#include "wizard/windows/choicepages.h"
#include "wizard/windows/configuringpage.h"
#include "wizard/windows/packagespage.h"
#include "wizard/windows/summarypages.h"

#include <QScopedValueRollback>

namespace tarvello {

namespace {

/// The pages that Back leads through. False when the user cancels.
bool askForChoices(Prompts &prompts, WizardState &state, QWidget *parent)
{
    const std::array<std::function<WizardPage::Exit()>, 4> pages = {
        [&] { return MarketsPage(prompts, state, parent).run(); },
        [&] { return FolderPage(prompts, state, parent).run(); },
        [&] { return FormatPage(prompts, state, parent).run(); },
        [&] {
            return state.isMetastockChosen() ? SoftwarePage(prompts, state, parent).run() : WizardPage::Next;
        },
    };
    for (size_t page = 0; page < pages.size();) {
        const WizardPage::Exit exit = pages.at(page)();
        if (exit == WizardPage::Cancel)
            return false;
        page = exit == WizardPage::Back ? page - 1 : page + 1;
    }
    return true;
}

} // namespace

std::optional<RemainingDays> showWizardPages(Services &services, MetaStockServices &metaStock,
                                             const WriterCatalog &writers, FolderIndexing indexFolders,
                                             QWidget *parent)
{
    const auto goesOn = [](WizardPage &&page) { return page.run() == WizardPage::Next; };
    const QScopedValueRollback running(metaStock.wizardRunning, true);
    if (!goesOn(IntroPage(services, parent)))
        return std::nullopt;
    tryQuietly([&services] { services.lists.clearDownloads(); });

    WizardState state;
    if (!askForChoices(services.prompts, state, parent)
        || !goesOn(ConfiguringPage(services, metaStock.vestrum, state, parent))
        || !goesOn(SummaryPage(services.prompts, state, parent))
        || !goesOn(DownloadNoticePage(services.prompts, parent))
        || !goesOn(PackagesPage(services, metaStock, writers, std::move(indexFolders), state, parent)))
        return std::nullopt;

    RemainingDays remaining{.firstDay = state.firstDayToDownload()};
    for (const ChosenMarket &chosen : std::as_const(state.markets))
        remaining.listIds += chosen.listIds;
    return remaining;
}

} // namespace tarvello
