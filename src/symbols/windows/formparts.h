#pragma once

#include "core/liststore.h"

#include <functional>

class QComboBox;
class QLabel;

/// Controls that several windows of this folder have.
namespace tarvello {

/// With nothing chosen.
QComboBox *makeDropDown(const QString &objectName, const QStringList &entries);

/// The names of the lists, each with its id as data. The first is chosen.
QComboBox *makeListBox(const QList<SymbolList> &lists);

/// Calls `action` once whenever an entry is chosen: by the program, or by the user, also the same one again.
void onChoice(QComboBox *box, const std::function<void()> &action);

/// "Use Shift or Ctrl to select multiple symbols"
QLabel *makeSelectionHint();

} // namespace tarvello
