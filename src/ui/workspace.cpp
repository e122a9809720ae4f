#include "ui/workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace tarvello {

namespace {

/// Alt+D is both the Download menu and the start page's Delete List, and Alt+F both the File menu and many a
/// window's Finished; Qt would take turns. The menu bar must win, so that a keyboard user always reaches the
/// menus. A button's key counts where no menu has the letter, and then the active window's button wins.
class AccessKeyArbiter : public QObject
{
public:
    explicit AccessKeyArbiter(QMdiArea *area) : QObject(area), m_area(area) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (!shortcut->isAmbiguous() || !m_area->isActiveWindow())
            return false;
        if (QMenu *menu = menuOf(shortcut->key())) {
            menuBar()->setActiveAction(menu->menuAction());
            return true;
        }
        const QWidget *frame = m_area->activeSubWindow();
        if (!frame)
            return false;
        for (QAbstractButton *button : frame->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->isEnabled() && button->shortcut() == shortcut->key()) {
                button->animateClick();
                return true;
            }
        }
        return false;
    }

private:
    QMenuBar *menuBar() const
    {
        const auto *window = qobject_cast<QMainWindow *>(m_area->window());
        return window ? qobject_cast<QMenuBar *>(window->menuWidget()) : nullptr;
    }

    /// The menu of the bar whose access key this is; null when there is none.
    QMenu *menuOf(const QKeySequence &key) const
    {
        const QMenuBar *bar = menuBar();
        if (!bar || !bar->isVisible())
            return nullptr;
        for (const QAction *action : bar->actions()) {
            if (action->menu() && action->isVisible() && action->isEnabled()
                && QKeySequence::mnemonic(action->text()) == key)
                return action->menu();
        }
        return nullptr;
    }

    QMdiArea *m_area;
};

} // namespace

Workspace::Workspace()
{
    setBackground(palette().button());
    // Closing a window leads back to the one before it, not to the start page, which would cover that.
    setActivationOrder(ActivationHistoryOrder);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    qApp->installEventFilter(new AccessKeyArbiter(this));
}

void Workspace::open(ChildWindow *window, Placement placement, Frame frame)
{
    const Qt::WindowFlags flags =
        frame == Frame::Bare ? Qt::WindowFlags(Qt::FramelessWindowHint)
                             : Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    QMdiSubWindow *subWindow = addSubWindow(window, Qt::SubWindow | flags);
    subWindow->setWindowIcon(window->windowIcon());
    // A window without a close box has no key that closes it either.
    if (frame == Frame::Bare) {
        for (QAction *action : subWindow->actions())
            action->setShortcuts(QList<QKeySequence>());
    }
    subWindow->resize(subWindow->sizeHint());
    constexpr int topMargin = 7;
    subWindow->move(0, placement == Placement::TopCentre ? topMargin : 0);
    if (placement == Placement::TopCentre) {
        centre(subWindow);
        m_centred += window;
    }

    m_windows += window;
    connect(window, &ChildWindow::closed, this, [this, window, subWindow] {
        m_windows.removeOne(window);
        m_centred.removeOne(window);
        subWindow->hide();
        discard(subWindow);
        emit windowsChanged();
    });
    subWindow->show();
    bringToFront(window);
    emit windowsChanged();
}

void Workspace::bringToFront(ChildWindow *window)
{
    auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    subWindow->raise();
    setActiveSubWindow(subWindow);
}

Workspace::CloseResult Workspace::closeAll(const ChildWindow *spared)
{
    // A copy, since closing one window can close others.
    const QList<ChildWindow *> open = m_windows;
    CloseResult result = CloseResult::Closed;
    for (ChildWindow *window : open) {
        if (window != spared && m_windows.contains(window) && !window->close() && m_windows.contains(window))
            result = std::max(result, window->isClosing() ? CloseResult::Closing : CloseResult::Refused);
    }
    return result;
}

void Workspace::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    for (ChildWindow *window : std::as_const(m_centred))
        centre(window->parentWidget());
}

void Workspace::centre(QWidget *frame) const
{
    frame->move(std::max(0, (viewport()->width() - frame->width()) / 2), frame->y());
}

namespace {

bool belongsTo(const QObject *object, const QObject &owner)
{
    for (; object; object = object->parent()) {
        if (object == &owner)
            return true;
    }
    return false;
}

/// A modal dialog or message that shows, and is not one of the frame's own.
QWidget *otherModal(const QWidget &frame)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal() && !belongsTo(window, frame))
            return window;
    }
    return nullptr;
}

} // namespace

void Workspace::discard(QWidget *frame)
{
    QWidget *other = otherModal(*frame);
    if (!other)
        return frame->deleteLater();
    for (QWidget *own : frame->findChildren<QWidget *>()) {
        if (own->isWindow())
            own->deleteLater();
    }
    connect(other, &QObject::destroyed, frame, [frame] { discard(frame); }, Qt::QueuedConnection);
}

} // namespace tarvello
