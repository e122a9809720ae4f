#include "symbols/windows/indicesview.h"

#include "symbols/localsearch.h"
#include "symbols/windows/sidepanel.h"
#include "symbols/windows/symbolgrid.h"
#include "ui/controls.h"
#include "ui/help.h"

#include <QBoxLayout>
#include <QShortcut>

namespace tarvello {

namespace {

constexpr int helpContext = 120;
constexpr int nameColumn = 1;

} // namespace

IndicesView::IndicesView(Services &services, SymbolNavigator &navigator)
    : ChildWindow("frmIndices", "Indices", Image::Indices, {760, 480})
{
    auto *grid = new SymbolGrid({"Symbol", "Name", "Type"});
    auto *components =
        new ComponentsFrame(navigator, *grid,
                            "Click to view compontents of an index.\n"
                            "Please not that the components are not available for all indices.",
                            SymbolNavigator::SearchWindow::Reuse);
    auto *help = new HelpButton(services, helpContext, this, "cmdNews1");
    help->setToolTip("Help");
    findChild<QShortcut *>()->setEnabled(false); // this window has no F1
    auto *cancel = named<QPushButton>("cmdCancel", "&Cancel");
    auto *finish = named<QPushButton>("cmdFinish", "&Finished");

    auto *top = new QHBoxLayout;
    top->addWidget(grid, 1);
    top->addWidget(components, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttonRow({}, {help, cancel, finish}));

    connect(grid, &Grid::doubleClicked, components, &ComponentsFrame::viewComponents);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(finish, &QPushButton::clicked, this, &QWidget::close);

    const WaitCursor waiting;
    grid->sortByColumn(nameColumn, Qt::AscendingOrder);
    runProcedure(services.prompts, "fillListView of Form frmIndices",
                 [&] { grid->showSymbols(symbolsOfMarket(services.database, indicesMarketId)); });
}

} // namespace tarvello
