#include "symbols/windows/listsymbols.h"

#include "symbols/additions.h"
#include "symbols/windows/databaseview.h"
#include "symbols/windows/formparts.h"
#include "symbols/windows/infobuttons.h"
#include "symbols/windows/sidepanel.h"
#include "symbols/windows/symbolgrid.h"
#include "ui/controls.h"
#include "ui/listchooser.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace tarvello {

namespace {

QSet<QString> keysOf(const QStringList &codes)
{
    QSet<QString> keys;
    for (const QString &code : codes)
        keys += code.toUpper();
    return keys;
}

} // namespace

ListSymbols::ListSymbols(Services &services, SymbolNavigator &navigator, int listId)
    : m_services(services)
    , m_navigator(navigator)
    , m_listId(listId)
    , m_grid(new SymbolGrid({"Market", "Symbol", "Name", "Type"}))
    , m_sidePanel(new SidePanel(navigator, *m_grid))
{
    auto *add = named<QPushButton>("isButton2", "&Add Symbols");
    auto *copy = named<QPushButton>("isButton3", "C&opy Symbols");
    auto *move = named<QPushButton>("isButton4", "&Move Symbols");
    auto *remove = named<QPushButton>("isButton5", "&Delete");
    auto *removeAll = named<QPushButton>("isButton6", "D&elete all");

    auto *left = new QVBoxLayout;
    left->addWidget(makeSelectionHint());
    left->addWidget(m_grid);
    left->addLayout(buttonRow({add, copy, move}, {remove, removeAll}));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addLayout(left);
    layout->addWidget(m_sidePanel);

    for (QPushButton *button : {copy, move, remove}) {
        button->setEnabled(false);
        connect(m_grid, &SymbolGrid::rowChosen, button, [button] { button->setEnabled(true); });
    }
    connect(m_grid, &SymbolGrid::rowChosen, this, &ListSymbols::enableInfoButtons);
    connect(add, &QPushButton::clicked, this, &ListSymbols::pickSymbols);
    connect(copy, &QPushButton::clicked, this, [this] { transferSelected(Transfer::Copy); });
    connect(move, &QPushButton::clicked, this, [this] { transferSelected(Transfer::Move); });
    connect(remove, &QPushButton::clicked, this, &ListSymbols::deleteSelectedSymbols);
    connect(removeAll, &QPushButton::clicked, this, &ListSymbols::deleteAllSymbols);
}

void ListSymbols::showStoredMembers()
{
    const std::optional<QList<ListMember>> members = storedMembers();
    m_lacksMembers = !members;
    m_grid->showSymbols(members.value_or(QList<ListMember>()));
    emit countChanged(m_grid->rowCount());
}

bool ListSymbols::completeRows()
{
    if (!m_lacksMembers)
        return true;
    const std::optional<QList<ListMember>> members = storedMembers();
    m_lacksMembers = !members;
    if (members)
        append(*members);
    return members.has_value();
}

void ListSymbols::showAdded(const QStringList &added)
{
    const QSet<QString> keys = keysOf(added);
    QList<ListMember> members = storedMembers().value_or(QList<ListMember>());
    members.removeIf([&keys](const ListMember &member) { return !keys.contains(member.code.toUpper()); });
    append(members);
}

QStringList ListSymbols::codes() const
{
    return m_grid->codesOf(m_grid->allRows());
}

std::optional<QList<ListMember>> ListSymbols::storedMembers()
{
    std::optional<QList<ListMember>> members;
    runProcedure(m_services.prompts, "fillListview of Form marketform",
                 [&] { members = m_services.lists.members(m_listId); });
    return members;
}

void ListSymbols::append(const QList<ListMember> &symbols)
{
    const QSet<QString> shown = keysOf(codes());
    QList<GridRow> rows;
    for (const ListMember &symbol : symbols) {
        if (!shown.contains(symbol.code.toUpper()))
            rows += m_grid->rowFor(symbol);
    }
    // The first rows set the columns' widths.
    if (shown.isEmpty())
        m_grid->setRows(rows);
    else
        m_grid->table().appendRows(rows);
    emit countChanged(m_grid->rowCount());
}

void ListSymbols::removeRows(const QList<int> &rows)
{
    m_grid->table().eraseRows(rows);
    emit countChanged(m_grid->rowCount());
}

void ListSymbols::pickSymbols()
{
    auto *picker = new DatabaseView(m_services, m_navigator, DatabaseView::Purpose::Pick);
    picker->setParent(this, Qt::Dialog);
    picker->setWindowModality(Qt::ApplicationModal);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, picker->sizeHint(),
                                            screen()->availableGeometry()));
    connect(picker, &DatabaseView::picked, this, &ListSymbols::append);
    picker->show();
}

void ListSymbols::transferSelected(Transfer transfer)
{
    const int target = ListChooser::choose(m_services, ListChooser::Purpose::Target, this, m_listId);
    if (target == 0 || !checkSelection())
        return;
    const WaitCursor waiting;
    const QList<int> selected = m_grid->selectedRows();
    QList<int> arrived;
    for (const int place : addToList(m_services, target, m_grid->codesOf(selected)))
        arrived += selected[place];
    if (transfer == Transfer::Move)
        removeRows(arrived);
}

void ListSymbols::deleteSelectedSymbols()
{
    if (checkSelection())
        removeRows(m_grid->selectedRows());
}

void ListSymbols::deleteAllSymbols()
{
    using Button = Prompts::Button;
    const Button answer = m_services.prompts.show({.text = "All symbols will be deleted from this list",
                                                   .icon = Prompts::Icon::Warning,
                                                   .buttons = {Button::Ok, Button::Cancel},
                                                   .defaultButton = Button::Cancel});
    if (answer == Button::Ok)
        removeRows(m_grid->allRows());
}

void ListSymbols::enableInfoButtons()
{
    if (const QList<InfoPage> pages = infoPagesOf(symbolRegion(m_grid->currentCode())); !pages.isEmpty())
        m_sidePanel->infoButtons().enableOnly(pages);
}

bool ListSymbols::checkSelection()
{
    if (m_grid->selectionModel()->hasSelection())
        return true;
    m_services.prompts.inform("No symbols selected", Prompts::Icon::Information);
    return false;
}

} // namespace tarvello
