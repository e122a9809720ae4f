#include "shell/menus/tooltip.h"
#include "support/testclock.h"
#include "support/widgets.h"

#include <QApplication>
#include <QEnterEvent>
#include <QScreen>
#include <QToolTip>

namespace tarvello::test {

using namespace std::chrono_literals;

class TooltipTest : public testing::Test
{
protected:
    TooltipTest()
    {
        control->setGeometry(300, 200, 100, 40);
        control->show();
        settle();
        tooltip.setTipText("Fetches today's quotes");
    }

    void create(const Tooltip::Behavior &behavior)
    {
        tooltip.setBehavior(behavior);
        tooltip.createToolTip(*control);
    }

    void send(QEvent &&event) { QApplication::sendEvent(control.get(), &event); }
    void enter() { send(QEnterEvent({10, 10}, {10, 10}, control->mapToGlobal(QPoint(10, 10)))); }
    QWidget &tip() { return child(*control, "TipWindow"); }

    TestClock clock;
    std::unique_ptr<QWidget> control = std::make_unique<QWidget>();
    Tooltip tooltip{clock};
};

TEST_F(TooltipTest, ShowsForAWhileOnceTheMouseRests)
{
    create({.centered = true});
    tooltip.setBehavior({.popupOnDemand = true});
    tooltip.show(*control, {});
    enter();
    clock.advance(400ms);
    send(QHoverEvent(QEvent::HoverMove, {12, 10}, {}, {10, 10}));
    clock.advance(499ms);
    EXPECT_FALSE(tip().isVisible());
    clock.advance(31s);
    EXPECT_TRUE(tip().isVisible());
    EXPECT_NEAR(tip().geometry().center().x(), control->geometry().center().x(), 1);
    EXPECT_EQ(tip().y(), control->geometry().bottom() + 1);
    clock.advance(1001ms);
    EXPECT_FALSE(tip().isVisible());

    enter();
    clock.advance(500ms);
    EXPECT_TRUE(tip().isVisible());
    send(QEvent(QEvent::Leave));
    EXPECT_FALSE(tip().isVisible());
}

TEST_F(TooltipTest, OnDemandItStandsAtThePointAndOnlyACentredOneIsKeptOnTheScreen)
{
    create({.popupOnDemand = true});
    enter();
    clock.advance(1s);
    EXPECT_FALSE(tip().isVisible());
    tooltip.show(*control, control->mapFromGlobal(QPoint(-50, 70)));
    EXPECT_TRUE(tip().isVisible());
    EXPECT_EQ(tip().pos(), QPoint(-50, 70));
    EXPECT_TRUE(tip().mask().isEmpty());

    create({.popupOnDemand = true, .centered = true, .style = TipStyle::Balloon});
    const QRect screen = control->screen()->availableGeometry();
    const QPoint corner = screen.bottomRight() - QPoint(40, 5);
    tooltip.show(*control, control->mapFromGlobal(corner));
    EXPECT_TRUE(screen.contains(tip().geometry()));
    EXPECT_TRUE(tip().mask().contains(tip().mapFromGlobal(corner + QPoint(1, -4))));
    EXPECT_FALSE(tip().mask().contains(tip().mapFromGlobal(corner + QPoint(-10, -4))));
}

TEST_F(TooltipTest, TextsAndColoursChangeWhileItShows)
{
    tooltip.setTitle("First");
    tooltip.setForeColor(Qt::red);
    create({.popupOnDemand = true, .style = TipStyle::Balloon});
    tooltip.show(*control, {});
    EXPECT_EQ(tip().palette().windowText().color(), Qt::red);
    EXPECT_EQ(tip().palette().window().color(), QToolTip::palette().toolTipBase().color());

    tooltip.setTitle("Second");
    EXPECT_EQ(textOf(tip(), "TipTitle"), "First");
    EXPECT_FALSE(child(tip(), "TipIcon").isVisible());
    tooltip.setIcon(TipIcon::Warning);
    EXPECT_EQ(textOf(tip(), "TipTitle"), "Second");
    EXPECT_TRUE(child(tip(), "TipIcon").isVisible());

    const int width = tip().width();
    tooltip.setTipText("Short");
    tooltip.setBackColor(Qt::cyan);
    EXPECT_LT(tip().width(), width);
    EXPECT_EQ(tip().grab().toImage().pixelColor(4, tip().height() / 2), Qt::cyan);
}

TEST_F(TooltipTest, EitherOfTipAndControlMayGoFirst)
{
    create({});
    create({});
    tooltip.destroy();
    tooltip.destroy();
    EXPECT_TRUE(control->children().isEmpty());

    create({});
    enter();
    control.reset();
    clock.advance(1s);
    tooltip.setTipText("Kept");
    EXPECT_FALSE(shownWindow("TipWindow"));
}

} // namespace tarvello::test
