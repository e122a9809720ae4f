#pragma once

#include <QAbstractTableModel>
#include <QIcon>

namespace tarvello {

struct GridRow
{
    QStringList cells;
    int id = 0; ///< whatever the window needs to know the row by
    bool ticked = false;
    QColor color = {};                  ///< of the text, if not the usual one
    QHash<int, QColor> cellColors = {}; ///< by column; they overrule the row's
};

/// Rows of texts, which stay in order of the column they were last sorted by.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    GridModel(QStringList headers, QObject *parent);

    /// Set these two before the rows.
    void setTickable(bool tickable) { m_tickable = tickable; }
    void setRowIcon(const QIcon &icon) { m_rowIcon = icon; }

    const QList<GridRow> &rows() const { return m_rows; }
    void setRows(QList<GridRow> rows);
    void appendRows(const QList<GridRow> &rows);
    void eraseRows(const QList<int> &indexes);

    /// These do not move the row.
    void setRow(int row, GridRow content);
    void setCell(int row, int column, const QString &text);
    void setTicked(int row, bool ticked);

    /// -1 when no row has the id.
    int rowOf(int id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /// By text, without regard to case. Column -1 leaves the rows in the order in which they come.
    void sort(int column, Qt::SortOrder order) override;

signals:
    void tickChanged(int row);

private:
    /// Returns each row's new place.
    QList<int> sortRows();

    QStringList m_headers;
    QList<GridRow> m_rows;
    bool m_tickable = false;
    QIcon m_rowIcon;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace tarvello
