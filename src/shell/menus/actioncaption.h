#pragma once

#include "shell/menus/caption.h"

#include <QIcon>
#include <QList>

class QAction;

namespace tarvello {

/// The pictures that captions name. Number 1 is the first.
using ImageList = QList<QIcon>;

/// Every Image, by its number.
ImageList programImages();

/// Gives an action the text and the icon that a caption asks for, or makes it a separator. No tag gets into
/// its text, so toolbars and screen readers have nothing to strip.
void setCaption(QAction &action, QStringView caption, const ImageList &images);

/// Takes a text that was set on the action itself for its new caption.
void adoptCaption(QAction &action, const ImageList &images);

/// What the action shows in a menu.
Caption captionOf(const QAction &action);

} // namespace tarvello
