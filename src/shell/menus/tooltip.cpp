#include "shell/menus/tooltip.h"

#include <QSinglePointEvent>

namespace tarvello {

namespace {

constexpr int cursorHeight = 20;

} // namespace

Tooltip::Tooltip(Clock &clock) : m_delay(clock), m_expiry(clock)
{
    connect(&m_delay, &Timer::timeout, this, &Tooltip::showForMouse);
    connect(&m_expiry, &Timer::timeout, this, &Tooltip::hide);
}

Tooltip::~Tooltip()
{
    destroy();
}

void Tooltip::setTipText(const QString &text)
{
    m_tipText = text;
    if (m_window)
        m_window->setText(text);
}

void Tooltip::setTitle(const QString &title)
{
    m_title = title;
    updateTitle();
}

void Tooltip::setIcon(TipIcon icon)
{
    m_icon = icon;
    updateTitle();
}

void Tooltip::updateTitle()
{
    if (m_window && !m_title.isEmpty() && m_icon != TipIcon::None)
        m_window->setTitle(m_icon, m_title);
}

void Tooltip::setForeColor(const QColor &color)
{
    m_foreColor = color;
    if (m_window)
        m_window->setColor(QPalette::WindowText, color);
}

void Tooltip::setBackColor(const QColor &color)
{
    m_backColor = color;
    if (m_window)
        m_window->setColor(QPalette::Window, color);
}

void Tooltip::createToolTip(QWidget &control)
{
    destroy();
    m_windowBehavior = m_behavior;
    m_window = new TipWindow(&control, m_behavior.style);
    m_window->setText(m_tipText);
    m_window->setTitle(m_icon, m_title);
    if (m_foreColor != Qt::black)
        setForeColor(m_foreColor);
    if (m_backColor != Qt::black)
        setBackColor(m_backColor);
    control.setAttribute(Qt::WA_Hover);
    control.installEventFilter(this);
}

void Tooltip::show(const QWidget &widget, QPoint point)
{
    const bool centered = m_windowBehavior.centered;
    if (m_window && m_windowBehavior.popupOnDemand)
        showAt({.point = widget.mapToGlobal(point), .centered = centered, .exact = !centered});
}

void Tooltip::destroy()
{
    hide();
    if (m_window)
        m_window->parent()->removeEventFilter(this);
    delete m_window;
}

bool Tooltip::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        hide();
    else if (!m_windowBehavior.popupOnDemand)
        followMouse(*event);
    return false;
}

void Tooltip::followMouse(const QEvent &event)
{
    const QEvent::Type type = event.type();
    if (type == QEvent::Leave || type == QEvent::MouseButtonPress) {
        hide();
    } else if (type == QEvent::Enter || (type == QEvent::HoverMove && m_delay.isActive())) {
        // The delay counts from when the mouse comes to rest. A tip shows once for each visit.
        m_mousePosition = static_cast<const QSinglePointEvent &>(event).position().toPoint();
        m_delay.start(m_windowBehavior.delayTime);
    }
}

void Tooltip::showForMouse()
{
    m_delay.stop();
    if (!m_window)
        return;
    const QWidget &control = *m_window->parentWidget();
    if (m_windowBehavior.centered) {
        showAt({.point = control.mapToGlobal(QPoint(control.width() / 2, control.height())),
                .centered = true,
                .clearance = control.height()});
    } else {
        showAt({.point = control.mapToGlobal(m_mousePosition + QPoint(0, cursorHeight)),
                .clearance = cursorHeight});
    }
}

void Tooltip::showAt(const TipWindow::Placement &placement)
{
    m_window->showAt(placement);
    m_expiry.start(m_windowBehavior.visibleTime);
}

void Tooltip::hide()
{
    m_delay.stop();
    m_expiry.stop();
    if (m_window)
        m_window->hide();
}

} // namespace tarvello
