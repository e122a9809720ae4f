#include "ui/listgrid.h"

#include "ui/images.h"

namespace tarvello {

namespace {

constexpr int statusColumn = 5;

} // namespace

ListGrid::ListGrid(ListStore &store)
    : Grid("ListView1", {"Name", "Export format", "Folder", "Extension", "Open Interest", "Status"})
    , m_store(store)
{
    QList<GridRow> listRows;
    for (const SymbolList &list : store.lists(ListStore::Filter::EndOfDay)) {
        const ExportTarget &target = list.target;
        listRows += GridRow{.cells = {list.name, exportFormatName(target.format), target.folder,
                                      target.extension, target.openInterest ? QString("Yes") : QString("No")},
                            .id = list.id,
                            .ticked = list.download};
        m_shown.insert(list.id, list);
    }
    table().setTickable(true);
    table().setRowIcon(iconOf(Image::List));
    sortByColumn(0, Qt::AscendingOrder);
    setRows(listRows);
}

QList<SymbolList> ListGrid::tickedLists() const
{
    QList<SymbolList> lists;
    for (const GridRow &row : rows()) {
        if (row.ticked)
            lists += m_shown.value(row.id);
    }
    return lists;
}

void ListGrid::tick(const QList<int> &listIds)
{
    for (const int id : listIds) {
        if (const int row = table().rowOf(id); row >= 0)
            table().setTicked(row, true);
    }
}

void ListGrid::saveTicks()
{
    QHash<int, bool> ticks;
    for (const GridRow &row : rows())
        ticks.insert(row.id, row.ticked);
    m_store.saveTicks(ticks);
}

void ListGrid::showDownloading(int listId)
{
    for (int row = 0; row < rowCount(); ++row)
        table().setCell(row, statusColumn,
                        rows().at(row).id == listId ? QString("Downloading....") : QString());
}

} // namespace tarvello
