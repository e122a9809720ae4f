#include "symbols/windows/symbolgrid.h"

#include <QKeyEvent>

#include <numeric>

namespace tarvello {

SymbolGrid::SymbolGrid(const QStringList &headers)
    : Grid("ListView1", headers)
    , m_codeColumn(headers.indexOf("Symbol"))
{
    setSelectionMode(ExtendedSelection);
    const QHash<QString, QString ListMember::*> fields = {{"Symbol", &ListMember::code},
                                                          {"Name", &ListMember::name},
                                                          {"Market", &ListMember::market},
                                                          {"Type", &ListMember::type}};
    for (const QString &header : headers) {
        if (fields.contains(header))
            m_fields += fields[header];
    }
}

GridRow SymbolGrid::rowFor(const ListMember &symbol) const
{
    GridRow row;
    row.cells.reserve(m_fields.size());
    for (const auto field : m_fields)
        row.cells += symbol.*field;
    return row;
}

void SymbolGrid::showSymbols(const QList<ListMember> &symbols)
{
    QList<GridRow> symbolRows;
    symbolRows.reserve(symbols.size());
    for (const ListMember &symbol : symbols)
        symbolRows += rowFor(symbol);
    setRows(std::move(symbolRows));
}

QList<int> SymbolGrid::allRows() const
{
    QList<int> numbers(rowCount());
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

QStringList SymbolGrid::codesOf(const QList<int> &rowNumbers) const
{
    QStringList codes;
    for (const int row : rowNumbers)
        codes += rows().at(row).cells.at(m_codeColumn);
    return codes;
}

QString SymbolGrid::currentCode() const
{
    return currentIndex().isValid() ? codesOf({currentIndex().row()}).first() : QString();
}

void SymbolGrid::mousePressEvent(QMouseEvent *event)
{
    Grid::mousePressEvent(event);
    if (indexAt(event->pos()).isValid())
        noteClick();
}

void SymbolGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // A drag, and a click inside the selection, change the selection only now.
    Grid::mouseReleaseEvent(event);
    if (indexAt(event->pos()).isValid())
        noteClick();
}

void SymbolGrid::keyPressEvent(QKeyEvent *event)
{
    m_shiftHeld |= event->key() == Qt::Key_Shift;
    const int before = currentIndex().row();
    Grid::keyPressEvent(event);
    if (currentIndex().row() != before || event->key() == Qt::Key_Space)
        noteClick();
}

void SymbolGrid::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        endShift();
    Grid::keyReleaseEvent(event);
}

void SymbolGrid::focusOutEvent(QFocusEvent *event)
{
    endShift();
    Grid::focusOutEvent(event);
}

void SymbolGrid::noteClick()
{
    if (!currentIndex().isValid())
        return;
    emit rowClicked();
    m_clickHeldBack = m_shiftHeld;
    if (!m_shiftHeld)
        emit rowChosen();
}

void SymbolGrid::endShift()
{
    m_shiftHeld = false;
    if (m_clickHeldBack)
        noteClick();
}

} // namespace tarvello
