#include "runs/windows/forexgrid.h"

#include "core/text.h"

namespace tarvello {

namespace {

enum Column { SymbolColumn, FirstTopicColumn, TimeColumn = 5, FactorColumn, FactorKindColumn };

} // namespace

ForexGrid::ForexGrid()
    : Grid("ListView1", {"Symbol", "Bid", "Ask", "High", "Low", "Time", "Factor", "factortype"})
{
    setNarrowestColumn(11);
    sortByColumn(SymbolColumn, Qt::AscendingOrder);
}

void ForexGrid::showPairs(const QList<ForexPair> &pairs)
{
    QList<GridRow> pairRows;
    for (const auto &[symbol, factor] : pairs) {
        QStringList cells{symbol};
        cells.resize(FactorColumn);
        cells += {QString::fromLatin1(numberText(factor.value)), QString::number(qToUnderlying(factor.kind))};
        pairRows += GridRow{.cells = cells, .id = int(pairRows.size())};
    }
    setRows(std::move(pairRows));
    setColumnWidth(TimeColumn, fontMetrics().horizontalAdvance("0000/00/00 00:00:00"));
    goToRow(0);
}

void ForexGrid::showValue(int index, Topic topic, const QString &text, bool rose)
{
    const int place = table().rowOf(index);
    const int column = FirstTopicColumn + qToUnderlying(topic);
    GridRow row = rows().at(place);
    row.cells[column] = text;
    if (topic != Topic::Time) {
        // Without scrolling, which would take the grid out of the user's hands.
        selectionModel()->select(table().index(place, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        row.cellColors[column] = rose ? Qt::blue : Qt::red;
        if (topic != Topic::High)
            row.color = rose ? Qt::green : Qt::red;
    }
    table().setRow(place, std::move(row));
}

void ForexGrid::showFactor(int index, PriceFactor::Kind kind, const QString &factor)
{
    const int place = table().rowOf(index);
    table().setCell(place, FactorColumn, factor);
    table().setCell(place, FactorKindColumn, QString::number(qToUnderlying(kind)));
}

std::optional<int> ForexGrid::selectedPair() const
{
    const QList<int> selected = selectedRows();
    return selected.isEmpty() ? std::nullopt : std::optional(rows().at(selected.first()).id);
}

QString ForexGrid::factorOf(int index)
{
    return rows().at(table().rowOf(index)).cells.at(FactorColumn);
}

} // namespace tarvello
