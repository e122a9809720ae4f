#pragma once

#include "core/liststore.h"
#include "ui/grid.h"

namespace tarvello {

/// The end-of-day lists with their ticks, as the current and the historical downloader show them.
class ListGrid : public Grid
{
    Q_OBJECT

public:
    explicit ListGrid(ListStore &store);

    /// In the order shown, and as shown. A run reads them again, as the list editor may have changed them,
    /// under the box that it shows when another program holds the database.
    QList<SymbolList> tickedLists() const;

    void tick(const QList<int> &listIds);
    void saveTicks();

    /// Shows the status "Downloading...." for this list alone; 0 for none.
    void showDownloading(int listId);

private:
    ListStore &m_store;
    QHash<int, SymbolList> m_shown; ///< by id
};

} // namespace tarvello
