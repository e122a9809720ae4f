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

    /// In the order shown, and as they are stored now: the list editor may have changed them.
    QList<SymbolList> tickedLists() const;

    void tick(const QList<int> &listIds);
    void saveTicks();

    /// Shows the status "Downloading...." for this list alone; 0 for none.
    void showDownloading(int listId);

private:
    ListStore &m_store;
};

} // namespace tarvello
