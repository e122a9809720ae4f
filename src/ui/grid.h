#pragma once

#include "ui/gridmodel.h"

#include <QTableView>

namespace tarvello {

/// The one table of every window: whole-row selection, and sorting by a click on a column's header.
class Grid : public QTableView
{
    Q_OBJECT

public:
    Grid(const QString &objectName, const QStringList &headers);

    GridModel &table() { return *m_model; }
    const QList<GridRow> &rows() const { return m_model->rows(); }
    int rowCount() const { return m_model->rowCount(); }

    /// Keeps room, in characters, for cells that are filled later.
    void setNarrowestColumn(int characters);

    /// Replaces the rows, and fits the columns to them.
    void setRows(QList<GridRow> rows);

    /// From top to bottom.
    QList<int> selectedRows() const;

    /// The id of the first selected row; 0 when there is none.
    int selectedId() const;

    /// Selects this row alone, if there is one, and scrolls it into view.
    void goToRow(int row);

private:
    GridModel *m_model;
};

} // namespace tarvello
