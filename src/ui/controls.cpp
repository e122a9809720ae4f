#include "ui/controls.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>

namespace tarvello {

namespace {

/// Not a label with markup: its text stays the plain text, and all of it can be clicked.
class LinkLabel : public QLabel
{
public:
    LinkLabel(const QString &text, std::function<void()> activate)
        : QLabel(text)
        , m_activate(std::move(activate))
    {
        setTextFormat(Qt::PlainText);
        setForegroundRole(QPalette::Link);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
            m_activate();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            m_activate();
        else
            QLabel::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        QStylePainter(this).drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }

private:
    std::function<void()> m_activate;
};

} // namespace

QLabel *makeLabel(const QString &objectName, const QString &text)
{
    auto *label = named<QLabel>(objectName, text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *makeLink(const QString &objectName, const QString &text, std::function<void()> activate)
{
    auto *link = new LinkLabel(text, std::move(activate));
    link->setObjectName(objectName);
    return link;
}

QProgressBar *makeProgressBar(const QString &objectName)
{
    auto *bar = named<QProgressBar>(objectName);
    bar->setTextVisible(false);
    return bar;
}

std::function<void(int, int)> progressSetter(QProgressBar *bar)
{
    // setValue() paints at once, and a run moves the bar after every batch: painting it at most every 40 ms
    // is enough.
    return [bar, paintPending = std::make_shared<bool>(false)](int done, int total) {
        const bool updatesWereDisabled = bar->testAttribute(Qt::WA_UpdatesDisabled);
        bar->setAttribute(Qt::WA_UpdatesDisabled, true);
        // A maximum of 0 would turn the bar into a busy indicator.
        bar->setMaximum(std::max(total, 1));
        bar->setValue(done);
        bar->setAttribute(Qt::WA_UpdatesDisabled, updatesWereDisabled);
        if (!std::exchange(*paintPending, true)) {
            QTimer::singleShot(40, bar, [bar, paintPending] {
                *paintPending = false;
                bar->update();
            });
        }
    };
}

QHBoxLayout *buttonRow(const QList<QWidget *> &left, const QList<QWidget *> &right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *button : left)
        row->addWidget(button);
    row->addStretch();
    for (QWidget *button : right)
        row->addWidget(button);
    return row;
}

void keepRoomWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void emphasize(QWidget *widget, double scale)
{
    QFont font = widget->font();
    font.setBold(true);
    font.setPointSizeF(QFontInfo(font).pointSizeF() * scale);
    widget->setFont(font);
}

} // namespace tarvello
