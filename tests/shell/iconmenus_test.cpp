#include "shell/menus/iconmenus.h"
#include "shell/menus/menustyle.h"
#include "support/environment.h"
#include "ui/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTest>

namespace tarvello::test {

namespace {

const QColor face(200, 200, 200);
const QColor light(250, 250, 250);
const QColor dark(90, 90, 90);
const QColor highlight(0, 0, 160);
const QColor checkBox(220, 220, 180);
const QColor grayText(120, 130, 140);

/// A green square on magenta, with no transparency.
QPixmap bitmap()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::magenta);
    QPainter(&picture).fillRect(4, 4, 8, 8, Qt::green);
    return picture;
}

bool hasTheLook(const QMenu &menu)
{
    menu.ensurePolished();
    return qobject_cast<MenuStyle *>(menu.style());
}

} // namespace

class IconMenusTest : public testing::Test
{
protected:
    IconMenusTest()
    {
        QPalette palette(face, face);
        palette.setColor(QPalette::Light, light);
        palette.setColor(QPalette::Dark, dark);
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::Midlight, checkBox);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, grayText);
        menu.setPalette(palette);
        QFont font = menu.font();
        font.setStyleStrategy(QFont::NoAntialias);
        menu.setFont(font);
        installMenus(window, {bitmap()});
        menu.ensurePolished();
    }

    QAction *addChecked(const QString &caption)
    {
        QAction *action = menu.addAction(caption);
        action->setCheckable(true);
        action->setChecked(true);
        return action;
    }

    /// What the menu shows in the place of an action.
    QImage look(QAction *action)
    {
        menu.adjustSize();
        return menu.grab(menu.actionGeometry(action)).toImage();
    }

    /// `down` counts from the middle of the action.
    QColor pixel(QAction *action, int x, int down = 0)
    {
        const QImage image = look(action);
        return image.pixelColor(x, image.height() / 2 + down);
    }

    static QRect whereIs(const QColor &color, const QImage &image)
    {
        QRect found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                found |= image.pixelColor(x, y) == color ? QRect(x, y, 1, 1) : QRect();
        }
        return found;
    }

    QMdiArea window;
    QMenu menu{&window};
};

TEST_F(IconMenusTest, LaterMenusGetTheLookUntilItIsRemovedButStandardOnesNever)
{
    auto *box = new QLineEdit;
    const QMdiSubWindow *frame = window.addSubWindow(box);
    auto *popup = new QMenu(box);
    EXPECT_TRUE(hasTheLook(*popup->addMenu("Add")));
    EXPECT_TRUE(hasTheLook(*popup));
    EXPECT_FALSE(hasTheLook(*frame->systemMenu()));
    EXPECT_FALSE(hasTheLook(*box->createStandardContextMenu()));
    EXPECT_FALSE(hasTheLook(*new QMenu(new QWidget(&window, Qt::Dialog))));

    installMenus(window, {});
    const QAction *open = popup->addAction("{img:1}Open");
    EXPECT_FALSE(open->icon().isNull());

    removeMenus(window);
    removeMenus(window);
    EXPECT_FALSE(hasTheLook(*popup));
    EXPECT_FALSE(hasTheLook(*new QMenu(box)));
    installMenus(window, {});
    EXPECT_TRUE(hasTheLook(*popup));
}

TEST_F(IconMenusTest, AChangedCaptionIsReadAgain)
{
    QAction *action = menu.addAction("{img:1}&Open Ctrl+O");
    EXPECT_EQ(action->text(), "&Open\tCtrl+O");
    const int width = look(action).width();

    action->setText("-");
    EXPECT_TRUE(action->isSeparator());
    EXPECT_EQ(look(action).height(), 5);

    action->setText("&Open\tCtrl+O");
    EXPECT_FALSE(action->isSeparator());
    EXPECT_TRUE(action->icon().isNull());
    EXPECT_EQ(look(action).width(), width - 18);
}

TEST_F(IconMenusTest, TheHighlightSparesPicturesAndDisabledItems)
{
    QAction *pictured = menu.addAction("{img:1}Open");
    QAction *plain = menu.addAction("Close");
    EXPECT_EQ(pixel(pictured, 2), face);

    menu.setActiveAction(pictured);
    EXPECT_EQ(whereIs(highlight, look(pictured)).left(), 26);
    EXPECT_EQ(pixel(pictured, 2), light);
    EXPECT_EQ(pixel(pictured, 21), dark);

    menu.setActiveAction(plain);
    EXPECT_EQ(whereIs(highlight, look(plain)), look(plain).rect());

    plain->setEnabled(false);
    const QImage engraved = look(plain);
    EXPECT_TRUE(whereIs(highlight, engraved).isNull());
    EXPECT_EQ(whereIs(light, engraved).bottomRight(),
              whereIs(grayText, engraved).bottomRight() + QPoint(1, 1));
}

TEST_F(IconMenusTest, APictureIsTransparentUnchangedOrEmbossed)
{
    QAction *transparent = menu.addAction("{img:1}Open");
    EXPECT_EQ(pixel(transparent, 4), face);
    EXPECT_EQ(pixel(transparent, 8), Qt::green);
    EXPECT_EQ(pixel(menu.addAction("{img:1|N}Open"), 4), Qt::magenta);

    transparent->setEnabled(false);
    EXPECT_EQ(pixel(transparent, 4), face);
    EXPECT_EQ(pixel(transparent, 15), dark);
    EXPECT_EQ(pixel(transparent, 16), light);
}

TEST_F(IconMenusTest, ACheckedItemHasASunkenBoxWithAMarkOrItsPicture)
{
    QAction *marked = addChecked("Grid");
    EXPECT_EQ(pixel(marked, 0), dark);
    EXPECT_EQ(pixel(marked, 2), checkBox);
    EXPECT_EQ(pixel(marked, 23), light);
    EXPECT_FALSE(whereIs(Qt::black, look(marked).copy(0, 0, 23, 16)).isNull());
    EXPECT_EQ(pixel(addChecked("{img:1}Grid"), 11), Qt::green);
}

TEST_F(IconMenusTest, SeparatorsAreEtchedAroundTheirTitleUnlessChecked)
{
    menu.addAction("A rather long item");
    QAction *plain = menu.addAction("-");
    QAction *titled = menu.addAction("-Recent");
    for (QAction *separator : {plain, titled}) {
        EXPECT_EQ(pixel(separator, 10), light);
        EXPECT_EQ(pixel(separator, 10, 1), dark);
    }
    const QImage image = look(titled);
    const QRect title = whereIs(highlight, image);
    EXPECT_NEAR(title.center().x(), image.rect().center().x(), 2);
    EXPECT_EQ(pixel(titled, title.left() - 3), face);

    EXPECT_EQ(pixel(addChecked("-"), 10), face);
    EXPECT_EQ(pixel(addChecked("-Recent"), 10), face);
}

TEST_F(IconMenusTest, ASideBarRunsAlongAllItemsAndIsNoItemItself)
{
    QAction *bar = menu.addAction("{SIDEBAR:TEXT|CAPTION:IIIIIIII|BCOLOR:255|GRADIENT|FCOLOR:65535|BOLD}");
    QAction *first = menu.addAction("First");
    QAction *last = nullptr;
    for (int i = 0; i < 5; ++i)
        last = menu.addAction("Next");
    menu.popup({});
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.activeAction(), first);

    EXPECT_EQ(pixel(first, 0), Qt::red);
    EXPECT_EQ(whereIs(highlight, look(first)).left(), 35);
    EXPECT_THAT(pixel(last, 31).red(), testing::AllOf(testing::Gt(80), testing::Lt(190)));
    const QRect text = whereIs(Qt::yellow, menu.grab().toImage());
    EXPECT_GT(text.height(), text.width());
    EXPECT_NEAR(text.center().y(), menu.rect().center().y(), 2);

    bar->setVisible(false);
    EXPECT_EQ(pixel(last, 0), face);
}

TEST_F(IconMenusTest, ASideBarShowsAPictureOfTheListOrOfTheActiveChildsControl)
{
    auto *logo = named<QLabel>("Logo_1");
    QPixmap picture(8, 8);
    picture.fill(Qt::cyan);
    logo->setPixmap(picture);
    window.addSubWindow(logo);
    window.show();
    QAction *item = menu.addAction("Open");
    QAction *bar = menu.addAction("{SIDEBAR:1|BCOLOR:BACK}");
    EXPECT_EQ(pixel(item, 0), Qt::magenta);
    EXPECT_EQ(pixel(item, 16), Qt::green);

    bar->setText("{SIDEBAR:Logo(1)}");
    EXPECT_EQ(pixel(item, 0), face);
    EXPECT_EQ(pixel(item, 16), Qt::cyan);

    const int width = look(item).width();
    bar->setText("{SIDEBAR:Nothing}");
    EXPECT_EQ(look(item).width(), width - 35);
}

} // namespace tarvello::test
