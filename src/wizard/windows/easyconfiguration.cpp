#include "wizard/windows/easyconfiguration.h"

#include "wizard/configuration.h"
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
        [&] { return runPage<MarketsPage>(prompts, state, parent); },
        [&] { return runPage<FolderPage>(prompts, state, parent); },
        [&] { return runPage<FormatPage>(prompts, state, parent); },
        [&] {
            return state.isMetastockChosen() ? runPage<SoftwarePage>(prompts, state, parent)
                                             : WizardPage::Next;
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

WizardEnd showWizardPages(Services &services, MetaStockServices &metaStock, const WriterCatalog &writers,
                          FolderIndexing indexFolders, QWidget *parent)
{
    const QScopedValueRollback running(metaStock.wizardRunning, true);
    // Its warning of an earlier configuration needs the lists read: one action, which asks once.
    std::optional<bool> hasLists;
    {
        const Database::AskingOnce askingOnce(services.database);
        const auto read = [&] { hasLists = !services.lists.findLists(ListStore::Filter::All).isEmpty(); };
        if (services.database.attempt(services.prompts, read) == StepResult::Aborted)
            return {};
    }
    if (runPage<IntroPage>(services.prompts, hasLists, parent) != WizardPage::Next)
        return {};

    WizardState state;
    if (!askForChoices(services.prompts, state, parent))
        return {};
    WizardEnd end{.configured = true};
    if (runPage<ConfiguringPage>(services, metaStock.vestrum, state, parent) != WizardPage::Next
        || runPage<SummaryPage>(services.prompts, state, parent) != WizardPage::Next
        || runPage<DownloadNoticePage>(services.prompts, parent) != WizardPage::Next
        || runPage<PackagesPage>(services, metaStock, writers, std::move(indexFolders), state, parent)
               != WizardPage::Next)
        return end;

    end.remaining = RemainingDays{.firstDay = state.firstDayToDownload()};
    for (const ChosenMarket &chosen : std::as_const(state.markets))
        end.remaining->listIds += chosen.listIds;
    return end;
}

} // namespace tarvello
