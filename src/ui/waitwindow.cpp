#include "ui/waitwindow.h"

#include "ui/controls.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace tarvello {

using namespace std::chrono_literals;

WaitWindow::WaitWindow(Clock &clock) : ChildWindow("frmWait", {}, Image::Product, {422, 76}), m_timer(clock)
{
    constexpr int mostDots = 19;
    auto *text = makeLabel("lblVersion", "Saving data please wait");
    auto *dots = makeLabel("Label1", ".");
    emphasize(text, 1.3);
    emphasize(dots, 1.3);
    dots->setMinimumWidth(dots->fontMetrics().horizontalAdvance(QString(mostDots, u'.')));

    auto *frame = named<QFrame>("Frame1");
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *row = new QHBoxLayout(frame);
    row->addWidget(text, 3, Qt::AlignRight);
    row->addWidget(dots, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(frame);

    connect(&m_timer, &Timer::timeout, dots, [this, dots] {
        m_dots = m_dots % mostDots + 1;
        dots->setText(QString(m_dots, u'.'));
    });
    m_timer.start(1s);
}

} // namespace tarvello
