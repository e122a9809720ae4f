#pragma once

#include "symbols/windows/symbolnavigator.h"

#include <QBoxLayout>
#include <QMap>
#include <QWidget>

class QPushButton;

namespace tarvello {

class SymbolGrid;

/// Profile, News, Research and Options, about the current row of a grid. They start disabled.
class InfoButtons : public QWidget
{
    Q_OBJECT

public:
    InfoButtons(SymbolNavigator &navigator, const SymbolGrid &grid, QBoxLayout::Direction direction);

    void enableOnly(const QList<InfoPage> &pages);

private:
    QMap<InfoPage, QPushButton *> m_buttons;
};

} // namespace tarvello
