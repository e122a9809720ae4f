#include "support/widgets.h"

#include "platform/files.h"
#include "ui/grid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace tarvello::test {

void useLargeScreen()
{
    const QString configuration = QDir::home().filePath("screen.json");
    files::replace(configuration, R"({"screens": [{"name": "desk", "width": 1600, "height": 1000}]})");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration));
}

void click(const QWidget &window, const QString &objectName)
{
    QWidget &control = child(window, objectName);
    if (!control.isVisible() || !control.isEnabled())
        throw std::runtime_error(objectName.toStdString() + " cannot be clicked");

    // A check box or an option reacts only on its mark and its text.
    const auto *button = qobject_cast<QAbstractButton *>(&control);
    const QPoint middle = control.rect().center();
    QTest::mouseClick(&control, Qt::LeftButton, {},
                      button && button->isCheckable() ? QPoint(8, middle.y()) : middle);
}

void choose(const QWidget &window, const QString &actionName)
{
    auto &action = child<QAction>(window, actionName);
    if (!action.isEnabled())
        throw std::runtime_error(actionName.toStdString() + " is disabled");
    action.trigger();
}

QString textOf(const QWidget &window, const QString &objectName)
{
    const QWidget &control = child(window, objectName);
    const QVariant text = control.property("text");
    return (text.isValid() ? text : control.property("currentText")).toString();
}

QStringList gridRows(const QWidget &window, const QString &objectName)
{
    QStringList rows;
    for (const GridRow &row : child<Grid>(window, objectName).rows())
        rows += row.cells.join(u'|');
    return rows;
}

void clickRow(const QWidget &window, const QString &objectName, int row, Qt::KeyboardModifiers modifiers)
{
    auto &grid = child<Grid>(window, objectName);
    const QModelIndex index = grid.table().index(row, 0);
    if (!index.isValid())
        throw std::runtime_error(objectName.toStdString() + " has no such row");
    grid.scrollTo(index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, grid.visualRect(index).center());
}

void chooseEntry(const QWidget &window, const QString &objectName, const QString &text)
{
    auto &box = child<QComboBox>(window, objectName);
    const int entry = box.findText(text);
    if (entry < 0 || !box.isVisible() || !box.isEnabled())
        throw std::runtime_error(text.toStdString() + " cannot be chosen");
    box.setCurrentIndex(entry);
    emit box.activated(entry);
}

void typeInto(const QWidget &window, const QString &objectName, const QString &text)
{
    auto &box = child<QLineEdit>(window, objectName);
    box.clear();
    QTest::keyClicks(&box, text);
}

QStringList enabledAmong(const QWidget &window, QStringList objectNames)
{
    objectNames.removeIf([&window](const QString &name) { return !child(window, name).isEnabled(); });
    return objectNames;
}

QStringList unreachedByTab(QWidget &window)
{
    const auto target = [](QWidget *widget) {
        while (widget->focusProxy())
            widget = widget->focusProxy();
        return widget;
    };
    QList<QWidget *> controls;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Not by Tab focus alone: a box of a button group loses it while another one has the focus.
        if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus
            && !widget->focusProxy())
            controls += widget;
    }

    // Only an active window gives its controls focus events, to which some of them react.
    window.window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window.window()))
        throw std::runtime_error("The window cannot be made active");
    QSet<QWidget *> reached;
    if (!window.focusWidget())
        window.setFocus(Qt::TabFocusReason);
    for (qsizetype step = 0; step < 3 * controls.size() + 5; ++step) {
        QWidget *focused = window.focusWidget();
        if (!focused)
            break;
        reached += target(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }

    // Options that exclude each other are one stop, within which the arrow keys move.
    const auto isOptionOf = [](QWidget *control, QWidget *other) {
        const auto *option = qobject_cast<QAbstractButton *>(control);
        const auto *sibling = qobject_cast<QAbstractButton *>(other);
        return option && sibling && option->autoExclusive() && sibling->autoExclusive()
               && option->parentWidget() == sibling->parentWidget();
    };
    QStringList unreached;
    for (QWidget *control : std::as_const(controls)) {
        if (std::ranges::any_of(
                reached, [&](QWidget *stop) { return stop == target(control) || isOptionOf(control, stop); }))
            continue;
        const QVariant text = control->property("text");
        unreached += control->objectName().isEmpty()
                         ? QString::fromLatin1(control->metaObject()->className()) + u' ' + text.toString()
                         : control->objectName();
    }
    return unreached;
}

QWidget *shownWindow(const QString &objectName)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

QWidget &waitForWindow(const QString &objectName)
{
    waitUntil([&] { return shownWindow(objectName) != nullptr; });
    return *shownWindow(objectName);
}

void inDialog(const QString &objectName, std::function<void(QWidget &)> work)
{
    auto *watch = new QTimer(qApp);
    watch->callOnTimeout([watch, objectName, work = std::move(work)] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != objectName)
            return;
        watch->stop();
        try {
            work(*dialog);
        } catch (const std::exception &failure) {
            ADD_FAILURE() << failure.what();
            dialog->hide();
        }
        watch->deleteLater();
    });
    watch->start(1);
}

} // namespace tarvello::test
