#pragma once

#include "shell/menus/menupanel.h"

#include <QProxyStyle>

namespace tarvello {

/// Gives one menu the icon menus' sizes and look. Keyboard, mouse and accessibility remain QMenu's own.
class MenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    /// Becomes the menu's style, and its child.
    MenuStyle(QMenu &menu, const QWidget &window, ImageList images);

    /// Gives the menu its standard look back.
    void detach();

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const MenuPanel &panel() const;

    QMenu &m_menu;
    bool m_collapsedSeparators;
    mutable MenuPanel m_panel;
    mutable bool m_panelIsCurrent = false;
};

} // namespace tarvello
