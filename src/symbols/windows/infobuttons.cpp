#include "symbols/windows/infobuttons.h"

#include "symbols/windows/symbolgrid.h"
#include "ui/controls.h"

#include <QPushButton>

namespace tarvello {

InfoButtons::InfoButtons(SymbolNavigator &navigator, const SymbolGrid &grid, QBoxLayout::Direction direction)
    : m_buttons{{InfoPage::Profile, named<QPushButton>("cmdProfile", "&Profile")},
                {InfoPage::News, named<QPushButton>("cmdNews", "&News")},
                {InfoPage::Research, named<QPushButton>("cmdResearch", "&Research")},
                {InfoPage::Options, named<QPushButton>("cmdOptions", "&Options")}}
{
    auto *layout = new QBoxLayout(direction, this);
    layout->setContentsMargins({});
    for (const auto [page, button] : m_buttons.asKeyValueRange()) {
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [&navigator, &grid, page] {
            if (const QString code = grid.currentCode(); !code.isEmpty())
                navigator.showInfoPage(page, code.toLower());
        });
    }
    enableOnly({});
}

void InfoButtons::enableOnly(const QList<InfoPage> &pages)
{
    for (const auto [page, button] : m_buttons.asKeyValueRange())
        button->setEnabled(pages.contains(page));
}

} // namespace tarvello
