#pragma once

#include <QPalette>
#include <QPixmap>

class QPainter;

/// What icon menus are drawn with.
namespace tarvello {

enum class Relief { Raised, Sunken };

/// A frame of one pixel just inside `rect`. Two pixels high, it is an etched line.
void drawEdgeLines(QPainter &painter, const QRect &rect, Relief relief, const QPalette &palette);

void drawCheckMark(QPainter &painter, const QRect &box, const QColor &color);
void drawSubmenuArrow(QPainter &painter, const QRect &box, const QColor &color);

/// A picture with no transparency of its own loses the colour of its top-left pixel.
QPixmap withoutBackground(QPixmap picture);

/// The outline of all that is not white in the picture, as if pressed into the surface.
void drawEmbossed(QPainter &painter, const QRect &rect, const QPixmap &picture, const QPalette &palette);

/// Darkens from `color` at the top, ever faster.
void paintGradient(QPainter &painter, const QRect &rect, const QColor &color);

} // namespace tarvello
