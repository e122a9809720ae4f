#pragma once

#include "core/services.h"
#include "ui/grid.h"

#include <QDialog>

namespace tarvello {

template<typename Dialog>
class ModalDialog;

/// Saved lists by name, with their format and folder. A row's id is the list's.
class SavedListsGrid : public Grid
{
    Q_OBJECT

public:
    SavedListsGrid();

    /// Selects the first.
    void showLists(const QList<SymbolList> &lists);
};

/// Asks the user for one of the saved lists.
class ListChooser : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose {
        Target,   ///< any list, to put symbols in
        Intraday, ///< an intraday list
        Schedule, ///< an end-of-day list
        Download, ///< ticks instead of one choice, which are stored as the lists' download flags
    };

    /// Returns the chosen list's id, or 0. The list `leftOut` is not offered.
    static int choose(Services &services, Purpose purpose, QWidget *parent, int leftOut = 0);

private:
    friend class ModalDialog<ListChooser>;

    ListChooser(Services &services, Purpose purpose, QWidget *parent, int leftOut);
    void storeTicks();

    Services &m_services;
    SavedListsGrid *m_lists;
};

} // namespace tarvello
