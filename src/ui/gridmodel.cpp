#include "ui/gridmodel.h"

namespace tarvello {

GridModel::GridModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
{}

void GridModel::setRows(QList<GridRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    if (m_sortColumn >= 0)
        sortRows();
    endResetModel();
}

void GridModel::appendRows(const QList<GridRow> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, rowCount(), rowCount() + int(rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
    sort(m_sortColumn, m_sortOrder);
}

void GridModel::eraseRows(const QList<int> &indexes)
{
    QList<bool> erased(m_rows.size());
    for (const int index : indexes)
        erased[index] = true;
    QList<GridRow> kept;
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (!erased.at(index))
            kept += m_rows.at(index);
    }
    beginResetModel();
    m_rows = std::move(kept);
    endResetModel();
}

void GridModel::setRow(int row, GridRow content)
{
    m_rows[row] = std::move(content);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::setCell(int row, int column, const QString &text)
{
    QStringList &cells = m_rows[row].cells;
    cells.resize(m_headers.size());
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void GridModel::setTicked(int row, bool ticked)
{
    if (std::exchange(m_rows[row].ticked, ticked) == ticked)
        return;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    emit tickChanged(row);
}

int GridModel::rowOf(int id) const
{
    const auto row = std::ranges::find(m_rows, id, &GridRow::id);
    return row == m_rows.end() ? -1 : int(row - m_rows.begin());
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.cells.value(index.column());
    if (role == Qt::CheckStateRole && index.column() == 0 && m_tickable)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DecorationRole && index.column() == 0 && !m_rowIcon.isNull())
        return m_rowIcon;
    if (role == Qt::ForegroundRole) {
        if (const QColor color = row.cellColors.value(index.column(), row.color); color.isValid())
            return color;
    }
    return {};
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !flags(index).testFlag(Qt::ItemIsUserCheckable))
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return orientation == Qt::Horizontal && role == Qt::DisplayRole ? m_headers.value(section) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index).setFlag(Qt::ItemIsUserCheckable,
                                                     m_tickable && index.column() == 0);
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    if (column < 0)
        return;

    emit layoutAboutToBeChanged({}, VerticalSortHint);
    const QList<int> places = sortRows();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after += index(places.at(old.row()), old.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, VerticalSortHint);
}

QList<int> GridModel::sortRows()
{
    // Folding each text once is far cheaper than in every comparison.
    using Key = std::pair<QString, int>;
    std::vector<Key> keys;
    keys.reserve(m_rows.size());
    for (int row = 0; row < rowCount(); ++row)
        keys.emplace_back(m_rows.at(row).cells.value(m_sortColumn).toCaseFolded(), row);
    if (m_sortOrder == Qt::AscendingOrder)
        std::ranges::stable_sort(keys, std::less(), &Key::first);
    else
        std::ranges::stable_sort(keys, std::greater(), &Key::first);

    QList<int> places(m_rows.size());
    QList<GridRow> sorted;
    sorted.reserve(m_rows.size());
    for (const auto &[text, row] : keys) {
        places[row] = int(sorted.size());
        sorted += std::move(m_rows[row]);
    }
    m_rows = std::move(sorted);
    return places;
}

} // namespace tarvello
