#pragma once

#include "ui/childwindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tarvello {

class Grid;

/// Steps from match to match in the start page's grid.
class FindBar : public ChildWindow
{
    Q_OBJECT

public:
    FindBar(Prompts &prompts, Grid &grid);

signals:
    void found();

private:
    void search();
    bool matches(int row) const;
    void setContinuing(bool continuing);

    Prompts &m_prompts;
    Grid &m_grid;
    bool m_continuing = false; ///< the next search starts after the selected row instead of at it

    QComboBox *m_field;
    QComboBox *m_how;
    QLineEdit *m_text;
    QPushButton *m_searchButton;
};

} // namespace tarvello
