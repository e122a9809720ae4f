#include "symbols/windows/searchresults.h"

#include "symbols/additions.h"
#include "symbols/windows/infobuttons.h"
#include "symbols/windows/symbolgrid.h"
#include "ui/controls.h"
#include "ui/listchooser.h"

#include <QMenu>
#include <QPushButton>

namespace tarvello {

namespace {

enum Column { SymbolColumn, NameColumn, MarketColumn, TypeColumn, InDatabaseColumn };

} // namespace

SearchResults::SearchResults(Services &services, SymbolNavigator &navigator)
    : QGroupBox("Results")
    , m_services(services)
    , m_navigator(navigator)
    , m_grid(new SymbolGrid({"Symbol", "Name", "Market", "Type", "In DataBase"}))
    , m_infoButtons(new InfoButtons(navigator, *m_grid, QBoxLayout::LeftToRight))
    , m_previousButton(named<QPushButton>("CommandPrevious50", "&Previous Page"))
    , m_nextButton(named<QPushButton>("CommandNext50", "&Next Page"))
    , m_selectedToDatabase(named<QPushButton>("CommandAddSelected", "Add S&elected to Database"))
    , m_allToDatabase(named<QPushButton>("CommandAddAll", "&Add all to Database"))
    , m_selectedToList(named<QPushButton>("cmdAddSelectedtoList", "Add S&elected to List..."))
    , m_allToList(named<QPushButton>("cmdAddAlltoList", "Add all to &List..."))
{
    setObjectName("Frame2");
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow({m_previousButton, m_nextButton}, {m_infoButtons}));
    layout->addWidget(m_grid);
    layout->addLayout(buttonRow({m_selectedToDatabase, m_allToDatabase, m_selectedToList, m_allToList}, {}));
    // However long the caption is.
    setMinimumWidth(layout->minimumSize().width());
    buildPopup();
    resetButtons();

    connect(m_grid, &SymbolGrid::rowClicked, this, &SearchResults::enableInfoButtons);
    connect(m_previousButton, &QPushButton::clicked, this,
            [this] { emit pageRequested(m_previousPosition); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { emit pageRequested(m_nextPosition); });
    connect(m_selectedToDatabase, &QPushButton::clicked, this,
            [this] { addRowsToDatabase(m_grid->selectedRows()); });
    connect(m_allToDatabase, &QPushButton::clicked, this, [this] { addRowsToDatabase(m_grid->allRows()); });
    connect(m_selectedToList, &QPushButton::clicked, this, [this] { addRowsToList(m_grid->selectedRows()); });
    connect(m_allToList, &QPushButton::clicked, this, [this] { addRowsToList(m_grid->allRows()); });
}

/// The entries press the buttons, and so offer no more than those do.
void SearchResults::buildPopup()
{
    auto *popup = new QMenu(this);
    popup->setObjectName("popmenu4");
    const auto subMenu = [popup](const QString &objectName, const QString &caption) {
        QMenu *menu = popup->addMenu(caption);
        menu->menuAction()->setObjectName(objectName);
        return menu;
    };
    const auto entry = [](QMenu *menu, const QString &objectName, const QString &caption,
                          QPushButton *button) {
        QAction *action = menu->addAction(caption, button, &QPushButton::click);
        action->setObjectName(objectName);
        return action;
    };
    QMenu *selected = subMenu("menuaddselectedto", "&Add Selected to");
    m_selectedToDatabaseEntry = entry(selected, "menuBrowseraddselected", "Database", m_selectedToDatabase);
    entry(selected, "menuList1", "List...", m_selectedToList);
    QMenu *all = subMenu("mnuAddA", "Add All &to");
    entry(all, "mnuAddalltoDatabase", "Database", m_allToDatabase);
    entry(all, "mnuAddAlltoList", "List...", m_allToList);

    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, popup, [this, popup](QPoint point) {
        if (m_grid->rowCount() > 0)
            popup->popup(m_grid->viewport()->mapToGlobal(point));
    });
}

void SearchResults::setCaption(const QString &caption)
{
    setTitle(QString(caption).replace("&", "&&"));
}

void SearchResults::clear()
{
    m_grid->setRows({});
    resetButtons();
    disableInfoButtons();
}

void SearchResults::showPage(const ResultsPage &page)
{
    QList<GridRow> rows;
    for (const auto &[symbol, marketId, inDatabase] : page.rows)
        rows += GridRow{{symbol.code, symbol.name, symbol.market, symbol.type, inDatabase}, marketId};
    showInDatabaseColumn(true);
    m_grid->setRows(rows);
    m_grid->goToRow(0);
    setCaption(page.caption);

    m_previousPosition = page.previous.value_or(1);
    m_nextPosition = page.next.value_or(1);
    m_previousButton->setEnabled(page.previous.has_value());
    m_nextButton->setEnabled(page.next.has_value());
    for (QPushButton *button : {m_selectedToDatabase, m_allToDatabase, m_selectedToList, m_allToList})
        button->setEnabled(!rows.isEmpty());
}

void SearchResults::showLocalMatches(const QList<ListMember> &symbols)
{
    showInDatabaseColumn(false);
    m_grid->showSymbols(symbols);
    for (QPushButton *button : {m_selectedToList, m_allToList})
        button->setEnabled(!symbols.isEmpty());
}

void SearchResults::showInDatabaseColumn(bool show)
{
    m_grid->setColumnHidden(InDatabaseColumn, !show);
    m_selectedToDatabaseEntry->setVisible(show);
}

void SearchResults::goToLastRow()
{
    m_grid->goToRow(m_grid->rowCount() - 1);
}

void SearchResults::resetButtons()
{
    for (QPushButton *button : {m_previousButton, m_nextButton, m_selectedToDatabase, m_allToDatabase,
                                m_selectedToList, m_allToList})
        button->setEnabled(false);
}

void SearchResults::disableInfoButtons()
{
    m_infoButtons->enableOnly({});
}

void SearchResults::enableInfoButtons()
{
    if (m_grid->selectedRows().size() != 1)
        return disableInfoButtons();
    const Region region = symbolRegion(m_grid->currentCode());
    m_infoButtons->enableOnly(region == Region::Index
                                  ? QList{InfoPage::Profile, InfoPage::News, InfoPage::Research}
                                  : infoPagesOf(region));
}

void SearchResults::addRowsToDatabase(const QList<int> &rows)
{
    if (const std::optional<int> count = addMissingSymbols(rows))
        reportAdded(*count);
}

void SearchResults::addRowsToList(const QList<int> &rows)
{
    const int listId = ListChooser::choose(m_services, ListChooser::Purpose::Target, this);
    const std::optional<int> count = listId == 0 ? std::nullopt : addMissingSymbols(rows);
    if (!count)
        return;
    const WaitCursor waiting;
    const QStringList codes = m_grid->codesOf(rows);
    addToList(m_services, listId, codes);
    m_navigator.symbolsAdded(listId, codes);
    if (*count > 0)
        reportAdded(*count);
}

std::optional<int> SearchResults::addMissingSymbols(const QList<int> &rows)
{
    const WaitCursor waiting;
    QList<int> missingRows;
    QList<StoredSymbol> missing;
    for (const int number : rows) {
        const GridRow &row = m_grid->rows().at(number);
        if (row.cells.value(InDatabaseColumn) != u"No")
            continue;
        missingRows += number;
        missing +=
            StoredSymbol{row.cells[SymbolColumn], row.cells[NameColumn], row.id, row.cells[TypeColumn]};
    }

    QList<int> added;
    if (m_services.database.attempt(m_services.prompts, [&] { added = addToDatabase(m_services, missing); })
        == StepResult::Aborted)
        return std::nullopt;
    for (const int place : std::as_const(added))
        m_grid->table().setCell(missingRows[place], InDatabaseColumn, "Yes");
    return int(added.size());
}

void SearchResults::reportAdded(int count)
{
    m_services.prompts.inform(QString("%1 Symbols added to Database").arg(count));
}

} // namespace tarvello
