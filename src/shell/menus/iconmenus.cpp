#include "shell/menus/iconmenus.h"

#include "shell/menus/menustyle.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>

namespace tarvello {

namespace {

/// A child window's system menu and the context menus of Qt's text boxes keep the look they have everywhere.
bool belongsTo(const QMenu &menu, const QWidget &window)
{
    const QWidget *owner = menu.parentWidget();
    if (const auto *parentMenu = qobject_cast<const QMenu *>(owner))
        return belongsTo(*parentMenu, window);
    const auto *frame = qobject_cast<const QMdiSubWindow *>(owner);
    const bool isStandard = (frame && frame->systemMenu() == &menu) || menu.objectName().startsWith(u"qt_");
    return owner && owner->window() == &window && !isStandard;
}

MenuStyle *styleOf(const QMenu &menu)
{
    return menu.findChild<MenuStyle *>(QString(), Qt::FindDirectChildrenOnly);
}

/// The child that a window has for as long as it has icon menus.
class IconMenus : public QObject
{
    Q_OBJECT

public:
    IconMenus(QWidget &window, ImageList images)
        : QObject(&window)
        , m_window(window)
        , m_images(std::move(images))
    {
        for (QMenu *menu : window.findChildren<QMenu *>())
            adopt(*menu);
        // A window hears nothing of the menus that its descendants make; the application does.
        qApp->installEventFilter(this);
    }

    static IconMenus *of(const QWidget &window)
    {
        return window.findChild<IconMenus *>(QString(), Qt::FindDirectChildrenOnly);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *menu = event->type() == QEvent::Polish ? qobject_cast<QMenu *>(watched) : nullptr)
            adopt(*menu);
        return false;
    }

private:
    void adopt(QMenu &menu)
    {
        if (belongsTo(menu, m_window) && !styleOf(menu))
            new MenuStyle(menu, m_window, m_images);
    }

    QWidget &m_window;
    ImageList m_images;
};

} // namespace

void installMenus(QWidget &window, const ImageList &images)
{
    if (!IconMenus::of(window))
        new IconMenus(window, images);
}

void removeMenus(QWidget &window)
{
    delete IconMenus::of(window);
    for (const QMenu *menu : window.findChildren<QMenu *>()) {
        if (MenuStyle *style = styleOf(*menu); style && belongsTo(*menu, window)) {
            style->detach();
            delete style;
        }
    }
}

} // namespace tarvello

#include "iconmenus.moc"
