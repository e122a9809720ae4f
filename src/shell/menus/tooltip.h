#pragma once

#include "platform/clock.h"
#include "shell/menus/tipwindow.h"

#include <QPointer>

namespace tarvello {

/// A tip for one control, with a title and in a balloon if wanted. It shows while the mouse rests on the
/// control, or on demand.
class Tooltip : public QObject
{
    Q_OBJECT

public:
    /// These apply from the next createToolTip().
    struct Behavior
    {
        Clock::Duration visibleTime{32000};
        Clock::Duration delayTime{500};
        bool popupOnDemand = false; ///< by show() alone, and not by the mouse
        bool centered = false;      ///< below the control, or below the point given to show()
        TipStyle style = TipStyle::Rectangle;
    };

    explicit Tooltip(Clock &clock);
    ~Tooltip() override;

    const Behavior &behavior() const { return m_behavior; }
    void setBehavior(const Behavior &behavior) { m_behavior = behavior; }

    QString tipText() const { return m_tipText; }
    void setTipText(const QString &text);

    /// A tip that exists takes these two only when both are given.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    TipIcon icon() const { return m_icon; }
    void setIcon(TipIcon icon);

    /// To createToolTip(), black means the theme's colour.
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    /// Makes the tip for a control, in place of an earlier one.
    void createToolTip(QWidget &control);

    /// Shows an on-demand tip at a point of `widget`.
    void show(const QWidget &widget, QPoint point);

    void destroy();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTitle();
    void followMouse(const QEvent &event);
    void showForMouse();
    void showAt(const TipWindow::Placement &placement);
    void hide();

    Behavior m_behavior;
    QString m_tipText;
    QString m_title;
    TipIcon m_icon = TipIcon::None;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::black;

    QPointer<TipWindow> m_window; ///< a child of the control, and gone with it
    Behavior m_windowBehavior;
    QPoint m_mousePosition;
    Timer m_delay;
    Timer m_expiry;
};

} // namespace tarvello
