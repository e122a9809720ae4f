#include "shell/menus/drawing.h"

#include <QBitmap>
#include <QPainter>

#include <cmath>

namespace tarvello {

namespace {

constexpr int nearlyWhite = 224;

QImage silhouette(const QPixmap &picture, const QColor &color)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qGray(pixel) < nearlyWhite ? qAlpha(pixel) : 0;
            image.setPixel(x, y, qRgba(color.red(), color.green(), color.blue(), alpha));
        }
    }
    return image;
}

/// The points count from the middle of `box`.
void fillShape(QPainter &painter, const QRect &box, const QPolygonF &shape, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(shape.translated(box.center()));
    painter.restore();
}

} // namespace

void drawEdgeLines(QPainter &painter, const QRect &rect, Relief relief, const QPalette &palette)
{
    if (rect.isEmpty())
        return;
    const QBrush &upper = relief == Relief::Raised ? palette.light() : palette.dark();
    const QBrush &lower = relief == Relief::Raised ? palette.dark() : palette.light();
    // Filled, not stroked, so that the lines are sharp on a screen of any density.
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, upper);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), upper);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, lower);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), lower);
}

void drawCheckMark(QPainter &painter, const QRect &box, const QColor &color)
{
    fillShape(painter, box, QList<QPointF>{{-3, -1}, {-0.5, 1.5}, {5, -4}, {5, -1}, {-0.5, 4.5}, {-3, 2}},
              color);
}

void drawSubmenuArrow(QPainter &painter, const QRect &box, const QColor &color)
{
    fillShape(painter, box, QList<QPointF>{{2, -3.5}, {6, 0.5}, {2, 4.5}}, color);
}

QPixmap withoutBackground(QPixmap picture)
{
    if (!picture.isNull() && !picture.hasAlphaChannel())
        picture.setMask(picture.createMaskFromColor(picture.toImage().pixelColor(0, 0)));
    return picture;
}

void drawEmbossed(QPainter &painter, const QRect &rect, const QPixmap &picture, const QPalette &palette)
{
    painter.drawImage(rect.translated(1, 1), silhouette(picture, palette.light().color()));
    painter.drawImage(rect, silhouette(picture, palette.dark().color()));
}

void paintGradient(QPainter &painter, const QRect &rect, const QColor &color)
{
    int loss = 0;
    const auto darkened = [&loss](int channel) { return std::max(0, channel - loss); };
    for (int row = 0; row < rect.height(); ++row) {
        loss += int(std::lrint(2.0 * (row + 1) / rect.height()));
        painter.fillRect(rect.left(), rect.top() + row, rect.width(), 1,
                         QColor(darkened(color.red()), darkened(color.green()), darkened(color.blue())));
    }
}

} // namespace tarvello
