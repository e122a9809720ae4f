#include "ui/grid.h"

#include <QHeaderView>

namespace tarvello {

Grid::Grid(const QString &objectName, const QStringList &headers) : m_model(new GridModel(headers, this))
{
    setObjectName(objectName);
    setModel(m_model);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollMode(ScrollPerPixel);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setTextElideMode(Qt::ElideMiddle);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    QHeaderView *header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    header->setResizeContentsPrecision(100);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    resizeColumnsToContents();
}

void Grid::setNarrowestColumn(int characters)
{
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(u'0') * characters);
    resizeColumnsToContents();
}

void Grid::setRows(QList<GridRow> rows)
{
    m_model->setRows(std::move(rows));
    resizeColumnsToContents();

    // A gap keeps the texts apart, and one long path or name must not push the other columns out of sight.
    const int gap = fontMetrics().averageCharWidth();
    const int widest = fontMetrics().averageCharWidth() * 42;
    for (int column = 0; column + 1 < m_model->columnCount(); ++column)
        setColumnWidth(column, std::min(columnWidth(column) + gap, widest));
}

QList<int> Grid::selectedRows() const
{
    // By ranges: asking for the selected indexes takes seconds when there are many.
    QList<int> result;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            result += row;
    }
    std::ranges::sort(result);
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

int Grid::selectedId() const
{
    const QList<int> selected = selectedRows();
    return selected.isEmpty() ? 0 : rows().at(selected.first()).id;
}

void Grid::goToRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

} // namespace tarvello
