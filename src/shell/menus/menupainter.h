#pragma once

#include "shell/menus/menupanel.h"

#include <QPalette>

class QPainter;

namespace tarvello {

/// Paints the items and the side bar of one menu, on the menu's background.
class MenuPainter
{
public:
    MenuPainter(QPainter &painter, const MenuPanel &panel, const QPalette &palette);
    ~MenuPainter();
    Q_DISABLE_COPY_MOVE(MenuPainter)

    void paintAction(const QAction &action, const QRect &rect, bool selected);
    void paintSideBar(const SideBar &bar, QPoint topLeft);

private:
    /// The rectangles of these begin right of the side bar.
    void paintItem(const QAction &action, const Caption &caption, const QRect &rect, bool selected);
    void paintTexts(const Caption &caption, const QRect &rect, const QColor &color);
    void paintCheckBox(const QAction &action, const QRect &cell);
    void paintPicture(const QAction &action, const Caption &caption, const QRect &cell);
    void paintSeparator(const QString &title, const QRect &rect, bool withLines);

    QColor textColor(bool enabled) const;

    QPainter &m_painter;
    const PanelLayout &m_layout;
    const MenuFonts &m_fonts;
    QPalette m_palette;
};

} // namespace tarvello
