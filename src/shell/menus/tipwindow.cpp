#include "shell/menus/tipwindow.h"

#include "ui/controls.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace tarvello {

namespace {

constexpr int stemSize = 16;
constexpr int cornerRadius = 7;
constexpr int stemIndent = 16;
constexpr QMargins balloonPadding(12, 9, 12, 9);
constexpr QMargins rectanglePadding(5, 3, 5, 3);
constexpr QSize iconSize(16, 16);

QIcon standardIcon(TipIcon icon, const QStyle &style)
{
    switch (icon) {
    case TipIcon::Information:
        return style.standardIcon(QStyle::SP_MessageBoxInformation);
    case TipIcon::Warning:
        return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case TipIcon::Error:
        return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case TipIcon::None:
        break;
    }
    return {};
}

} // namespace

TipWindow::TipWindow(QWidget *parent, TipStyle tipStyle)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
    , m_style(tipStyle)
    , m_icon(makeLabel("TipIcon"))
    , m_title(makeLabel("TipTitle"))
    , m_text(makeLabel("TipText"))
{
    setObjectName("TipWindow");
    setFont(QToolTip::font());
    setColor(QPalette::Window, QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));
    setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipText));
    emphasize(m_title);

    auto *heading = new QHBoxLayout;
    heading->addWidget(m_icon);
    heading->addWidget(m_title, 1);
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(m_style == TipStyle::Balloon ? balloonPadding : rectanglePadding);
    lines->addLayout(heading);
    lines->addWidget(m_text);
    setTitle(TipIcon::None, {});
}

void TipWindow::setText(const QString &text)
{
    m_text->setText(text);
    if (text.isEmpty())
        hide();
    fit();
}

void TipWindow::setTitle(TipIcon icon, const QString &title)
{
    m_icon->setPixmap(standardIcon(icon, *style()).pixmap(iconSize, devicePixelRatio()));
    m_icon->setVisible(icon != TipIcon::None);
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    fit();
}

void TipWindow::setColor(QPalette::ColorRole role, const QColor &color)
{
    QPalette colors = palette();
    colors.setColor(role, color);
    setPalette(colors);
}

void TipWindow::showAt(const Placement &placement)
{
    m_placement = placement;
    fit();
    setVisible(!m_text->text().isEmpty());
}

void TipWindow::fit()
{
    const int stem = m_style == TipStyle::Balloon ? stemSize : 0;
    setContentsMargins(0, stem, 0, 0);
    layout()->activate();
    QRect place(m_placement.point, sizeHint().expandedTo({3 * stem, 0}));
    if (m_placement.centered)
        place.translate(-place.width() / 2, 0);
    else if (stem)
        place.translate(-stemIndent, 0);

    m_isAbove = false;
    if (const QScreen *screen = m_placement.exact ? nullptr : QGuiApplication::screenAt(m_placement.point)) {
        const QRect room = screen->availableGeometry();
        place.moveRight(std::min(place.right(), room.right()));
        place.moveLeft(std::max(place.left(), room.left()));
        m_isAbove = place.bottom() > room.bottom();
    }
    if (m_isAbove) {
        place.moveBottom(m_placement.point.y() - m_placement.clearance);
        setContentsMargins(0, 0, 0, stem);
    }
    setFixedSize(place.size());
    move(place.topLeft());
    // A mask, because a translucent window needs a compositor.
    if (stem) {
        const QPainterPath shape = outline();
        const QPainterPath border = QPainterPathStroker().createStroke(shape);
        setMask(QRegion(shape.united(border).toFillPolygon().toPolygon()));
    }
    update();
}

QPainterPath TipWindow::outline() const
{
    const QRectF body = QRectF(contentsRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    if (m_style == TipStyle::Rectangle) {
        shape.addRect(body);
        return shape;
    }
    shape.addRoundedRect(body, cornerRadius, cornerRadius);

    const qreal tip = std::clamp(m_placement.point.x() - x(), 0, width() - 1) + 0.5;
    const qreal foot = std::clamp(tip, body.left() + cornerRadius, body.right() - cornerRadius - stemSize);
    const qreal base = m_isAbove ? body.bottom() - 1 : body.top() + 1;
    QPainterPath stem({foot, base});
    stem.lineTo(tip, m_isAbove ? height() : 0);
    stem.lineTo(foot + stemSize, base);
    stem.closeSubpath();
    return shape.united(stem);
}

void TipWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(outline(), palette().windowText().color());
}

} // namespace tarvello
