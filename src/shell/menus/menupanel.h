#pragma once

#include "shell/menus/actioncaption.h"
#include "shell/menus/menulayout.h"

#include <QHash>

class QMenu;

namespace tarvello {

/// The measurements of one menu. A caption is measured once, for as long as it and the font stay.
class MenuPanel
{
public:
    /// `window` is where a side bar finds the control that it names.
    MenuPanel(const QMenu &menu, const QWidget &window, ImageList images);

    const ImageList &images() const { return m_images; }
    const MenuFonts &fonts() const { return m_fonts; }
    const PanelLayout &layout() const { return m_layout; }
    const std::optional<SideBar> &sideBar() const { return m_sideBar; }

    /// Catches up with the menu's actions and font.
    void update();

private:
    struct Item
    {
        Caption caption;
        ItemSize size;
    };

    ItemSize sizeOf(const QAction *action, const Caption &caption) const;
    void updateSideBar(const std::optional<SideBarTag> &tag, int height);
    QPixmap sideBarPicture(const SideBarTag &tag) const;

    const QMenu &m_menu;
    const QWidget &m_window;
    ImageList m_images;
    MenuFonts m_fonts;
    QHash<const QAction *, Item> m_items;
    PanelLayout m_layout;
    std::optional<SideBar> m_sideBar;
};

} // namespace tarvello
