#include "symbols/windows/sidepanel.h"

#include "symbols/windows/infobuttons.h"
#include "symbols/windows/symbolgrid.h"
#include "ui/controls.h"

#include <QLabel>
#include <QPushButton>

namespace tarvello {

ComponentsFrame::ComponentsFrame(SymbolNavigator &navigator, const SymbolGrid &grid, const QString &hint,
                                 SymbolNavigator::SearchWindow searchWindow)
    : QGroupBox("Components of Indices")
    , m_button(named<QPushButton>("cmdComponents", "&View Components"))
{
    setObjectName("Frame3");
    m_button->setEnabled(false);
    auto *label = makeLabel("Label1", hint);
    label->setWordWrap(true);
    label->setFixedWidth(fontMetrics().averageCharWidth() * 34);
    label->setMinimumHeight(label->heightForWidth(label->width()));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_button);
    layout->addWidget(label);

    connect(&grid, &SymbolGrid::rowChosen, this, [this, &grid] {
        if (isIndex(grid.currentCode()))
            m_button->setEnabled(true);
    });
    connect(m_button, &QPushButton::clicked, this, [&navigator, &grid, searchWindow] {
        if (const QString code = grid.currentCode(); !code.isEmpty())
            navigator.showComponents(code, searchWindow);
    });
}

void ComponentsFrame::viewComponents()
{
    m_button->click();
}

SidePanel::SidePanel(SymbolNavigator &navigator, const SymbolGrid &grid)
    : m_infoButtons(new InfoButtons(navigator, grid, QBoxLayout::TopToBottom))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *information = named<QGroupBox>("Frame1", "Fundamental Information");
    (new QVBoxLayout(information))->addWidget(m_infoButtons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(new ComponentsFrame(
        navigator, grid,
        "Click to view compontents of Indices. Only available if an indice is selected on the left. Please "
        "note that not for all indices the components are available.",
        SymbolNavigator::SearchWindow::Replace));
    layout->addWidget(information);
    layout->addStretch();
}

} // namespace tarvello
