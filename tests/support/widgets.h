#pragma once

#include "support/environment.h"

#include <QWidget>

/// Working windows as a user does, by the object names of their controls.
namespace tarvello::test {

/// Gives the offscreen platform a desktop's screen. Call before the application object is made.
void useLargeScreen();

/// Throws, failing the test, when there is no such child.
template<typename Child = QWidget>
Child &child(const QObject &parent, const QString &objectName)
{
    if (auto *found = parent.findChild<Child *>(objectName))
        return *found;
    throw std::runtime_error("No child of this kind is named " + objectName.toStdString());
}

/// Clicks a control with the mouse. It must be visible and enabled.
void click(const QWidget &window, const QString &objectName);

/// Triggers a menu entry. It must be enabled.
void choose(const QWidget &window, const QString &actionName);

/// The text of a label, status panel, button, text box or drop-down list.
QString textOf(const QWidget &window, const QString &objectName);

/// A grid's rows from top to bottom, the cells of each joined by "|".
QStringList gridRows(const QWidget &window, const QString &objectName);

/// Clicks a grid's row with the mouse.
void clickRow(const QWidget &window, const QString &objectName, int row,
              Qt::KeyboardModifiers modifiers = {});

/// Chooses the entry of a drop-down list that has this text.
void chooseEntry(const QWidget &window, const QString &objectName, const QString &text);

/// Replaces the text of a text box by typing.
void typeInto(const QWidget &window, const QString &objectName, const QString &text);

/// Those of the controls that are enabled.
QStringList enabledAmong(const QWidget &window, QStringList objectNames);

/// The visible, enabled controls of a window that the Tab key never reaches, going round from the control
/// that has the focus. Options that exclude each other count as one. Each is named by its object name, or by
/// its class and text.
QStringList unreachedByTab(QWidget &window);

/// A visible window, top-level or child; null when there is none.
QWidget *shownWindow(const QString &objectName);

/// Waits for a window to be shown.
QWidget &waitForWindow(const QString &objectName);

/// Has `work` done to a modal dialog once it is up; `work` must close it. Call before the step that opens it.
void inDialog(const QString &objectName, std::function<void(QWidget &)> work);

} // namespace tarvello::test
