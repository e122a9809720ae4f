#include "ui/listchooser.h"

#include "ui/controls.h"
#include "ui/images.h"
#include "ui/modaldialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvello {

namespace {

struct Offer
{
    QString title;
    QString button;
    ListStore::Filter filter;
};

Offer offerFor(ListChooser::Purpose purpose)
{
    switch (purpose) {
    case ListChooser::Purpose::Target:
        return {"Choose list", "&Select", ListStore::Filter::All};
    case ListChooser::Purpose::Intraday:
        return {"Choose list(s)", "&Finished", ListStore::Filter::Intraday};
    case ListChooser::Purpose::Schedule:
        return {"Choose list", "&Select", ListStore::Filter::EndOfDay};
    case ListChooser::Purpose::Download:
        break;
    }
    return {"Choose lists to download", "&Choose", ListStore::Filter::EndOfDay};
}

} // namespace

SavedListsGrid::SavedListsGrid() : Grid("ListView1", {"Name", "Export format", "Folder"})
{
    table().setRowIcon(iconOf(Image::List));
}

void SavedListsGrid::showLists(const QList<SymbolList> &lists)
{
    QList<GridRow> listRows;
    for (const SymbolList &list : lists) {
        listRows += GridRow{.cells = {list.name, exportFormatName(list.target.format), list.target.folder},
                            .id = list.id,
                            .ticked = list.download};
    }
    sortByColumn(0, Qt::AscendingOrder);
    setRows(listRows);
    goToRow(0);
}

int ListChooser::choose(Services &services, Purpose purpose, QWidget *parent, int leftOut)
{
    ModalDialog<ListChooser> chooser(services, purpose, parent, leftOut);
    if (chooser.exec() != Accepted)
        return 0;
    if (purpose != Purpose::Download)
        return chooser->m_lists->selectedId();
    chooser->storeTicks();
    return 0;
}

ListChooser::ListChooser(Services &services, Purpose purpose, QWidget *parent, int leftOut)
    : QDialog(parent)
    , m_services(services)
    , m_lists(new SavedListsGrid)
{
    setObjectName("frmBrowseLists");
    setWindowTitle("Lists");
    resize(760, 414);

    const Offer offer = offerFor(purpose);
    auto *title = makeLabel("Label1", offer.title);
    emphasize(title, 1.3);
    auto *button = named<QPushButton>("command1", offer.button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_lists);
    layout->addLayout(buttonRow({}, {button}));

    QList<SymbolList> lists = services.lists.lists(offer.filter);
    lists.removeIf([leftOut](const SymbolList &list) { return list.id == leftOut; });
    m_lists->table().setTickable(purpose == Purpose::Download);
    m_lists->showLists(lists);

    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_lists, &Grid::doubleClicked, this, &QDialog::accept);
}

void ListChooser::storeTicks()
{
    QHash<int, bool> ticks;
    for (const GridRow &row : m_lists->rows())
        ticks.insert(row.id, row.ticked);
    m_services.lists.saveTicks(ticks);
    if (std::ranges::none_of(m_lists->rows(), &GridRow::ticked))
        m_services.prompts.inform("No lists selected", Prompts::Icon::Information);
}

} // namespace tarvello
