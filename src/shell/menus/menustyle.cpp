#include "shell/menus/menustyle.h"

#include "shell/menus/menupainter.h"

#include <QActionEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

namespace tarvello {

namespace {

constexpr int frameWidth = 1;
constexpr int margin = 2;

Caption::Kind kindOf(const QStyleOptionMenuItem &item)
{
    if (item.menuItemType == QStyleOptionMenuItem::Separator)
        return item.text.isEmpty() ? Caption::Kind::Separator : Caption::Kind::TitledSeparator;
    // Any other caption without a text has made its action a separator.
    return item.text.isEmpty() ? Caption::Kind::SideBar : Caption::Kind::Item;
}

} // namespace

MenuStyle::MenuStyle(QMenu &menu, const QWidget &window, ImageList images)
    : m_menu(menu)
    , m_collapsedSeparators(menu.separatorsCollapsible())
    , m_panel(menu, window, std::move(images))
{
    setParent(&menu);
    for (QAction *action : menu.actions())
        adoptCaption(*action, m_panel.images());
    menu.installEventFilter(this);
    menu.setSeparatorsCollapsible(false);
    menu.setStyle(this);
}

void MenuStyle::detach()
{
    m_menu.removeEventFilter(this);
    m_menu.setSeparatorsCollapsible(m_collapsedSeparators);
    m_menu.setStyle(nullptr);
}

bool MenuStyle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
        adoptCaption(*static_cast<QActionEvent *>(event)->action(), m_panel.images());
        [[fallthrough]];
    case QEvent::ActionRemoved:
    case QEvent::FontChange:
        m_panelIsCurrent = false;
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

const MenuPanel &MenuStyle::panel() const
{
    if (!std::exchange(m_panelIsCurrent, true))
        m_panel.update();
    return m_panel;
}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_MenuPanelWidth)
        return frameWidth;
    if (metric == PM_MenuHMargin || metric == PM_MenuVMargin)
        return margin;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int MenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    return hint == SH_Menu_SupportsSections ? 1 : QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // QMenu adds the widest shortcut text itself.
    const PanelLayout &layout = panel().layout();
    return {layout.width - layout.shortcutWidth, itemHeight(kindOf(*item), panel().fonts())};
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    if (element == PE_PanelMenu) {
        painter->fillRect(m_menu.rect(), option->palette.window());
        if (const std::optional<SideBar> &bar = panel().sideBar()) {
            MenuPainter(*painter, panel(), option->palette)
                .paintSideBar(*bar, {frameWidth + margin, frameWidth + margin});
        }
    } else if (element == PE_FrameMenu) {
        // The painter is clipped to the frame.
        painter->fillRect(m_menu.rect(), m_menu.palette().dark());
    } else {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (element == CE_MenuEmptyArea)
        return;
    if (const QAction *action = element == CE_MenuItem ? m_menu.actionAt(option->rect.center()) : nullptr) {
        MenuPainter(*painter, panel(), option->palette)
            .paintAction(*action, option->rect, option->state.testFlag(State_Selected));
    } else {
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

} // namespace tarvello
