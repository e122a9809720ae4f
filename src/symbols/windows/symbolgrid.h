#pragma once

#include "core/liststore.h"
#include "ui/grid.h"

namespace tarvello {

/// A grid of symbols, of which several can be selected.
class SymbolGrid : public Grid
{
    Q_OBJECT

public:
    /// One of the headers is "Symbol".
    explicit SymbolGrid(const QStringList &headers);

    /// Fills the columns "Symbol", "Name", "Market" and "Type", as far as the grid has them.
    GridRow rowFor(const ListMember &symbol) const;
    void showSymbols(const QList<ListMember> &symbols);

    QList<int> allRows() const;
    QStringList codesOf(const QList<int> &rowNumbers) const;

    /// Empty when there is no current row.
    QString currentCode() const;

signals:
    /// The user clicked a row, or moved to it with the keys.
    void rowClicked();

    /// As rowClicked(), but held back for as long as Shift is down.
    void rowChosen();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void noteClick();
    void endShift();

    QList<QString ListMember::*> m_fields;
    qsizetype m_codeColumn;
    bool m_shiftHeld = false;
    bool m_clickHeldBack = false;
};

} // namespace tarvello
