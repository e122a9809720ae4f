#pragma once

#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QWidget;

/// What every form is built with.
namespace tarvello {

/// A new control with the object name by which automation finds it. It belongs to the layout it is added to.
template<typename Control>
Control *named(const QString &objectName)
{
    auto *control = new Control;
    control->setObjectName(objectName);
    return control;
}

template<typename Control>
Control *named(const QString &objectName, const QString &caption)
{
    auto *control = new Control(caption);
    control->setObjectName(objectName);
    return control;
}

/// A label whose text is never taken for markup, so that it can show names and paths.
QLabel *makeLabel(const QString &objectName, const QString &text = {});

/// A label that looks and acts like a link, also from the keyboard.
QLabel *makeLink(const QString &objectName, const QString &text, std::function<void()> activate);

QProgressBar *makeProgressBar(const QString &objectName);

/// A slot for a signal (done, total).
std::function<void(int, int)> progressSetter(QProgressBar *bar);

/// Buttons in a row: some at the left, some at the right.
QHBoxLayout *buttonRow(const QList<QWidget *> &left, const QList<QWidget *> &right);

/// Scales a widget's font and makes it bold.
void emphasize(QWidget *widget, double scale = 1);

/// The layout keeps the widget's place while it is hidden.
void keepRoomWhenHidden(QWidget *widget);

/// Shows the hourglass for as long as it lives.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(WaitCursor)
};

} // namespace tarvello
