#include "shell/menus/menupanel.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace tarvello {

namespace {

/// In a window with child windows, it is one of the active child's.
const QWidget *findControl(const QWidget &window, const QString &objectName)
{
    if (objectName.isEmpty())
        return nullptr;
    const auto *area = window.findChild<QMdiArea *>();
    const QWidget *activeChild = area ? area->currentSubWindow() : nullptr;
    return (activeChild ? activeChild : &window)->findChild<QWidget *>(objectName);
}

} // namespace

MenuPanel::MenuPanel(const QMenu &menu, const QWidget &window, ImageList images)
    : m_menu(menu)
    , m_window(window)
    , m_images(std::move(images))
    , m_fonts(menu.font())
{}

void MenuPanel::update()
{
    if (m_fonts.item != m_menu.font()) {
        m_fonts = MenuFonts(m_menu.font());
        m_items.clear();
    }

    QHash<const QAction *, Item> items;
    std::vector<ItemSize> sizes;
    std::optional<SideBarTag> sideBarTag;
    bool hasIconColumn = false;
    for (const QAction *action : m_menu.actions()) {
        if (!action->isVisible())
            continue;
        const Caption caption = captionOf(*action);
        sizes.push_back(sizeOf(action, caption));
        items.insert(action, {caption, sizes.back()});
        if (caption.kind == Caption::Kind::SideBar)
            sideBarTag = caption.sideBar;
        else if (caption.kind == Caption::Kind::Item)
            hasIconColumn |= !action->icon().isNull() || action->isCheckable();
    }
    m_items = std::move(items);
    updateSideBar(sideBarTag, panelHeight(sizes));
    m_layout = layOutPanel(sizes, hasIconColumn, m_sideBar ? m_sideBar->size.width() : 0);
}

ItemSize MenuPanel::sizeOf(const QAction *action, const Caption &caption) const
{
    const auto known = m_items.constFind(action);
    return known != m_items.cend() && known->caption == caption ? known->size : measureItem(caption, m_fonts);
}

void MenuPanel::updateSideBar(const std::optional<SideBarTag> &tag, int height)
{
    if (!tag)
        m_sideBar.reset();
    else if (!m_sideBar || m_sideBar->tag != *tag || m_sideBar->size.height() != height)
        m_sideBar = layOutSideBar(*tag, sideBarPicture(*tag), height);
}

QPixmap MenuPanel::sideBarPicture(const SideBarTag &tag) const
{
    QIcon icon;
    if (tag.kind == SideBarTag::Kind::Picture && tag.picture > 0) {
        icon = m_images.value(tag.picture - 1);
    } else if (const QWidget *control = findControl(m_window, tag.control)) {
        if (const auto pixmap = control->property("pixmap").value<QPixmap>(); !pixmap.isNull())
            return pixmap;
        icon = control->property("icon").value<QIcon>();
    }
    // A drawing has no size of its own: it takes the bar's width.
    return icon.pixmap(icon.availableSizes().value(0, {tag.width, tag.width}), m_menu.devicePixelRatio());
}

} // namespace tarvello
