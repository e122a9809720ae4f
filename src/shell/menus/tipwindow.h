#pragma once

#include <QWidget>

class QLabel;

namespace tarvello {

enum class TipStyle { Rectangle, Balloon };
enum class TipIcon { None, Information, Warning, Error };

/// The small window that a Tooltip shows.
class TipWindow : public QWidget
{
    Q_OBJECT

public:
    struct Placement
    {
        QPoint point;          ///< on the screen: the end of a balloon's stem, or a rectangle's corner
        bool centered = false; ///< the tip has its middle below the point
        bool exact = false;    ///< even if the tip then leaves the screen
        int clearance = 0;     ///< how much higher the point is for a tip that must go above it
    };

    TipWindow(QWidget *parent, TipStyle tipStyle);

    void setText(const QString &text);
    void setTitle(TipIcon icon, const QString &title);
    void setColor(QPalette::ColorRole role, const QColor &color);

    /// A tip without a text does not show.
    void showAt(const Placement &placement);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fit();
    QPainterPath outline() const;

    TipStyle m_style;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_text;
    Placement m_placement;
    bool m_isAbove = false;
};

} // namespace tarvello
