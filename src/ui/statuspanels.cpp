#include "ui/statuspanels.h"

#include <QBasicTimer>
#include <QBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QStylePainter>
#include <QToolTip>

namespace tarvello {

namespace {

/// One line high and as wide as it is given, whatever its text.
class Panel : public QLabel
{
public:
    QSize sizeHint() const override { return {0, fontMetrics().height() + 6}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    /// A run changes its texts hundreds of times a second, and painting each would slow it down.
    void setTextAndPaintSoon(const QString &newText)
    {
        setAttribute(Qt::WA_UpdatesDisabled, true);
        setText(newText);
        setAttribute(Qt::WA_UpdatesDisabled, false);
        if (!m_paintTimer.isActive())
            m_paintTimer.start(40, this);
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        m_paintTimer.stop();
        update();
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || text().isEmpty())
            return QLabel::event(event);
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           Qt::convertFromPlainText(text(), Qt::WhiteSpaceNormal), this);
        return true;
    }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        drawFrame(&painter);
        const QRect area = contentsRect().adjusted(4, 0, -4, 0);
        const QString line =
            fontMetrics().elidedText(text().replace(u'\n', " - "), Qt::ElideRight, area.width());
        painter.drawItemText(area, Qt::AlignVCenter, palette(), isEnabled(), line, QPalette::WindowText);
    }

private:
    QBasicTimer m_paintTimer;
};

/// Holds a panel at a fixed height and without a layout. A new text would otherwise lay out every widget up
/// to the window, which in the workspace elides its title again each time.
class PanelHolder : public QWidget
{
public:
    explicit PanelHolder(Panel *panel) : m_panel(panel)
    {
        panel->setParent(this);
        setFixedHeight(panel->sizeHint().height());
    }

    QSize sizeHint() const override { return m_panel->sizeHint(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override { m_panel->setGeometry(rect()); }

private:
    Panel *m_panel;
};

} // namespace

StatusPanels::StatusPanels(const QString &objectName, int count)
{
    setObjectName(objectName);
    setSizeGripEnabled(false);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    for (int number = 1; number <= count; ++number) {
        auto *panel = new Panel;
        panel->setObjectName(QString("%1_%2").arg(objectName).arg(number));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        layout->addWidget(new PanelHolder(panel), 1);
        m_panels += panel;
    }
    addWidget(row, 1);
}

void StatusPanels::setText(int panel, const QString &text)
{
    static_cast<Panel *>(m_panels.at(panel))->setTextAndPaintSoon(text);
}

bool StatusPanels::event(QEvent *event)
{
    // Every new text asks for a layout, at which QStatusBar would paint all panels again.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): passing QStatusBar over is the point
    return event->type() == QEvent::LayoutRequest ? QWidget::event(event) : QStatusBar::event(event);
}

QString StatusPanels::text(int panel) const
{
    return m_panels.at(panel)->text();
}

std::function<void(const QString &)> StatusPanels::setter(int panel)
{
    return [this, panel](const QString &text) { setText(panel, text); };
}

void StatusPanels::setStretch(int panel, int stretch)
{
    static_cast<QHBoxLayout *>(m_panels.at(panel)->parentWidget()->parentWidget()->layout())
        ->setStretch(panel, stretch);
}

} // namespace tarvello
