#pragma once

#include "symbols/windows/symbolnavigator.h"

#include <QGroupBox>

class QPushButton;

namespace tarvello {

class InfoButtons;
class SymbolGrid;

/// View Components, for the current row of a grid. The button works from the first click on an index on.
class ComponentsFrame : public QGroupBox
{
    Q_OBJECT

public:
    ComponentsFrame(SymbolNavigator &navigator, const SymbolGrid &grid, const QString &hint,
                    SymbolNavigator::SearchWindow searchWindow);

    /// Presses the button, if it is enabled.
    void viewComponents();

private:
    QPushButton *m_button;
};

/// What stands beside a grid of symbols: an index's components, and the information pages.
class SidePanel : public QWidget
{
    Q_OBJECT

public:
    SidePanel(SymbolNavigator &navigator, const SymbolGrid &grid);

    InfoButtons &infoButtons() { return *m_infoButtons; }

private:
    InfoButtons *m_infoButtons;
};

} // namespace tarvello
