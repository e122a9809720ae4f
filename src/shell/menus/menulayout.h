#pragma once

#include "shell/menus/caption.h"

#include <QFont>
#include <QPixmap>

#include <optional>
#include <span>

/// The sizes and columns of an icon menu, in pixels.
namespace tarvello {

/// The room right of the last column, where a submenu has its arrow.
constexpr int arrowColumnWidth = 24;

struct MenuFonts
{
    explicit MenuFonts(const QFont &menuFont);

    QFont item;
    QFont title;
};

struct ItemSize
{
    int textWidth = 0;
    int shortcutWidth = 0;
    int height = 0;
};

int itemHeight(Caption::Kind kind, const MenuFonts &fonts);
ItemSize measureItem(const Caption &caption, const MenuFonts &fonts);

/// What all items of a menu share. Positions count from an item's left edge, where the side bar is too.
struct PanelLayout
{
    int itemLeft = 0; ///< of the highlight and the icon column
    int textLeft = 0;
    int shortcutLeft = 0;
    int shortcutWidth = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PanelLayout &) const = default;
};

int panelHeight(std::span<const ItemSize> items);
PanelLayout layOutPanel(std::span<const ItemSize> items, bool hasIconColumn, int sideBarWidth);

/// A side bar, fitted to its menu.
struct SideBar
{
    SideBarTag tag;
    QSize size;
    QFont font;
    QPixmap picture; ///< null for a text
    QRect pictureRect;
};

/// No value when there is no picture to show, or the text does not fit at any size.
std::optional<SideBar> layOutSideBar(const SideBarTag &tag, const QPixmap &picture, int height);

} // namespace tarvello
