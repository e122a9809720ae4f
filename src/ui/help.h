#pragma once

#include "core/services.h"

#include <QPushButton>

namespace tarvello {

inline constexpr int helpContents = 10;

/// Opens the page "help/<context>-<subject>.md" of the program folder in a window over `owner`.
void showHelp(Services &services, int context, QWidget *owner);

/// Gives `window` F1 for its help page, anywhere inside it.
void addHelpKey(Services &services, int context, QWidget *window);

/// The button that opens a window's help page. It gives that window F1 as well.
class HelpButton : public QPushButton
{
    Q_OBJECT

public:
    HelpButton(Services &services, int context, QWidget *window, const QString &objectName = "cmdHelp");
};

} // namespace tarvello
