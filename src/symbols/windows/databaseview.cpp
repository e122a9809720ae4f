#include "symbols/windows/databaseview.h"

#include "core/displaynames.h"
#include "symbols/additions.h"
#include "symbols/localsearch.h"
#include "symbols/windows/formparts.h"
#include "symbols/windows/infobuttons.h"
#include "symbols/windows/sidepanel.h"
#include "symbols/windows/symbolgrid.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/listchooser.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

namespace tarvello {

namespace {

constexpr int helpContext = 100;
enum Column { SymbolColumn, NameColumn, TypeColumn };

} // namespace

DatabaseView::DatabaseView(Services &services, SymbolNavigator &navigator, Purpose purpose)
    : ChildWindow(purpose == Purpose::Pick ? QString("frmMarkets") : QString("frmMarkets1"), "Local Database",
                  Image::Product, {purpose == Purpose::Pick ? 620 : 860, 540})
    , m_services(services)
    , m_navigator(navigator)
    , m_purpose(purpose)
    , m_markets(makeDropDown("Combobox1", {}))
    , m_count(makeLabel("lblSymbolmarket", "0"))
    , m_grid(new SymbolGrid({"Symbol", "Name", "Type"}))
    , m_sidePanel(new SidePanel(navigator, *m_grid))
    , m_addSelectedButton(named<QPushButton>("cmdAddSelectedtoList", "Add S&elected to List..."))
    , m_addAllButton(named<QPushButton>("cmdAddAlltoList", "Add all to &List..."))
    , m_removeButton(named<QPushButton>("cmdRemove", "&Remove from Database"))
{
    auto *cancel = named<QPushButton>("cmdCancel", "&Cancel");
    auto *finish = named<QPushButton>("cmdFinish", "&Finished");
    layOut(purpose, cancel, finish);
    m_grid->sortByColumn(NameColumn, Qt::AscendingOrder);
    services.database.attempt(services.prompts, [this] { loadMarkets(); });
    updateButtons();

    onChoice(m_markets, [this] { showChosenMarket(); });
    connect(m_grid, &SymbolGrid::rowChosen, this, &DatabaseView::updateButtons);
    connect(m_addSelectedButton, &QPushButton::clicked, this,
            [this] { addRowsToList(m_grid->selectedRows()); });
    connect(m_addAllButton, &QPushButton::clicked, this, [this] { addRowsToList(m_grid->allRows()); });
    connect(m_removeButton, &QPushButton::clicked, this, &DatabaseView::removeSelected);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    if (purpose == Purpose::Pick) {
        finish->setText("&Select");
        connect(finish, &QPushButton::clicked, this, &DatabaseView::pickSelected);
        connect(m_grid, &Grid::doubleClicked, this, &DatabaseView::pickSelected);
    } else {
        connect(finish, &QPushButton::clicked, this, &QWidget::close);
    }
}

void DatabaseView::keyPressEvent(QKeyEvent *event)
{
    // A picker is a dialog of its own, which Escape leaves as Cancel does.
    if (m_purpose == Purpose::Pick && event->matches(QKeySequence::Cancel))
        close();
    else
        ChildWindow::keyPressEvent(event);
}

void DatabaseView::layOut(Purpose purpose, QPushButton *cancel, QPushButton *finish)
{
    emphasize(m_count);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow({makeLabel("Label2", "Choose market:"), m_markets},
                                {makeLabel("Label3", "Symbols in market:"), m_count}));
    layout->addWidget(makeSelectionHint());
    auto *middle = new QHBoxLayout;
    layout->addLayout(middle, 1);
    middle->addWidget(m_grid);
    middle->addWidget(m_sidePanel);
    layout->addLayout(buttonRow({m_addSelectedButton, m_addAllButton, m_removeButton},
                                {new HelpButton(m_services, helpContext, this, "cmdhelp"), cancel, finish}));

    for (QWidget *control :
         QList<QWidget *>{m_sidePanel, m_addSelectedButton, m_addAllButton, m_removeButton})
        control->setVisible(purpose == Purpose::Browse);
}

void DatabaseView::loadMarkets()
{
    QList<Market> markets = m_services.symbols.markets();
    for (Market &market : markets)
        market.name = exchangeName(market.name);
    std::ranges::stable_sort(markets, {}, [](const Market &market) { return market.name.toCaseFolded(); });
    for (const Market &market : std::as_const(markets))
        m_markets->addItem(market.name, market.id);
    m_markets->setCurrentIndex(-1);
}

void DatabaseView::showChosenMarket()
{
    if (m_markets->currentIndex() < 0)
        return;
    const WaitCursor waiting;
    QList<ListMember> symbols;
    runProcedure(m_services.prompts, "fillListView of Form " + objectName(),
                 [&] { symbols = symbolsOfMarket(m_services.database, m_markets->currentData().toInt()); });
    m_marketName = symbols.value(0).market;
    m_grid->showSymbols(symbols);
    m_count->setNum(m_grid->rowCount());
}

void DatabaseView::updateButtons()
{
    const QString code = m_grid->currentCode();
    for (QPushButton *button : {m_addSelectedButton, m_addAllButton, m_removeButton})
        button->setEnabled(!code.isEmpty());
    m_sidePanel->infoButtons().enableOnly(infoPagesOf(code.isEmpty() ? Region::Other : symbolRegion(code)));
}

void DatabaseView::addRowsToList(const QList<int> &rows)
{
    const QStringList codes = m_grid->codesOf(rows);
    const int listId = ListChooser::choose(m_services, ListChooser::Purpose::Target, this);
    if (listId == 0)
        return;
    const WaitCursor waiting;
    addToList(m_services, listId, codes);
    m_navigator.symbolsAdded(listId, codes);
}

void DatabaseView::removeSelected()
{
    if (!m_services.prompts.confirm("All selected symbols will be removed from the database\r\n"
                                        + QString(33, u' ') + "Are you sure?",
                                    Prompts::Icon::None, Prompts::Button::No))
        return;
    const WaitCursor waiting;
    m_services.database.attempt(m_services.prompts, [this] {
        removeFromDatabase(m_services, m_grid->codesOf(m_grid->selectedRows()));
    });
    showChosenMarket();
}

void DatabaseView::pickSelected()
{
    QList<ListMember> symbols;
    for (const int row : m_grid->selectedRows()) {
        const QStringList &cells = m_grid->rows().at(row).cells;
        symbols += ListMember{cells[SymbolColumn], cells[NameColumn], cells[TypeColumn], m_marketName};
    }
    std::ranges::reverse(symbols);
    if (symbols.isEmpty())
        m_services.prompts.inform("No symbols selected", Prompts::Icon::Information);
    else
        emit picked(symbols);
    close();
}

} // namespace tarvello
