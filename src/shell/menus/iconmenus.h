#pragma once

#include "shell/menus/actioncaption.h"

class QWidget;

namespace tarvello {

/// Gives the menus of a window and of its child windows the icon menus' look, also those that are made later.
/// The texts of their actions are read as captions. Does nothing for a window that has the look already.
void installMenus(QWidget &window, const ImageList &images);

/// Gives them their standard look back.
void removeMenus(QWidget &window);

} // namespace tarvello
