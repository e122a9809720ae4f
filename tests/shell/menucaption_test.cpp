#include "shell/menus/menulayout.h"
#include "support/environment.h"

#include <QFontMetrics>

namespace tarvello::test {

using Kind = Caption::Kind;

namespace {

SideBarTag sideBarTag(const QString &caption)
{
    return parseCaptionTags(caption, 0).sideBar;
}

} // namespace

TEST(MenuCaption, IsTakenApart)
{
    const std::pair<QString, Caption> cases[] = {
        {"{img:18}&Export Symbols", {.text = "&Export Symbols", .picture = 18}},
        {"{IMG: 2.5x|Y}Open", {.text = "Open", .picture = 2}},
        {"{IMG:23|Y|n}Open", {.text = "Open", .picture = 23, .opaquePicture = true}},
        {"{img:24|N}Open", {.text = "Open"}},
        {"{img:-1}Open", {.text = "Open"}},
        {"{img:x3}Open", {.text = "Open"}},
        {"{img:3 Open", {.text = "{img:3 Open"}},
        {"Open {img:3}", {.text = "Open {img:3}"}},
        {"{img:1}Alt+Open \t Ctrl+O ", {.text = "Alt+Open", .shortcut = "Ctrl+O", .picture = 1}},
        {"Exit Alt+F4", {.text = "Exit", .shortcut = "Alt+F4"}},
        {"Shift+Ctrl+S Save", {.text = "Shift+", .shortcut = "Ctrl+S Save"}},
        {"F1 help f11", {.text = "F1 help", .shortcut = "f11"}},
        {"PDF1", {.text = "PD", .shortcut = "F1"}},
        {"Macro F16", {.text = "Macro F16"}},
        {"Next PgDn", {.text = "Next", .shortcut = "PgDn"}},
        {"Weekend", {.text = "Weekend"}},
        {"", {.kind = Kind::Separator}},
        {"{img:3}-", {.kind = Kind::Separator}},
        {"{img:3}-Recent", {.kind = Kind::TitledSeparator, .text = "Recent"}},
        {"-Recent\tF2", {.kind = Kind::TitledSeparator, .text = "Recent  F2"}},
        {"{sidebar:TEXT|CAPTION:Ctrl+F1}", {.kind = Kind::SideBar, .sideBar = {.text = "Ctrl+F1"}}},
    };
    for (const auto &[caption, expected] : cases)
        EXPECT_TRUE(parseCaptionTags(caption, 23) == expected) << caption.toStdString();
}

TEST(MenuCaption, DescribesASideBar)
{
    using enum SideBarTag::Kind;
    const std::pair<QString, SideBarTag> cases[] = {
        {"TEXT|bold|Caption:My Bar|FONT:Serif|ITALIC|UNDERLINE|FSIZE:9|WIDTH:20",
         {.width = 20,
          .text = "My Bar",
          .fontFamily = "Serif",
          .fontSize = 9,
          .bold = true,
          .italic = true,
          .underline = true}},
        {"TEXT|BCOLOR:255|GRADIENT|FCOLOR:16711680}",
         {.backColor = Qt::red, .gradient = true, .textColor = Qt::blue}},
        {"TEXT|FSIZE:2|BCOLOR:Back|FCOLOR:-5}", {.textColor = Qt::black}},
        {"TEXT|FSIZE:30|BCOLOR:nonesuch}", {.fontSize = 24}},
        {"7|BCOLOR:BACK|GRADIENT|CAPTION:x}", {.kind = Picture, .picture = 7, .backColorFromPicture = true}},
        {"Logo(2)}", {.kind = Control, .control = "Logo_2"}},
        {"text}", {.kind = Control, .control = "text"}},
        {"BCOLOR:255|GRADIENT}", {.kind = Control, .control = "BCOLOR:255"}},
        {"", {.kind = Control}},
    };
    for (const auto &[tag, expected] : cases)
        EXPECT_TRUE(sideBarTag("{SIDEBAR:" + tag) == expected) << tag.toStdString();
}

TEST(MenuLayout, ColumnsFollowTheWidestTexts)
{
    const ItemSize items[] = {{80, 10, 20}, {0, 0, 5}, {50, 30, 20}};
    const std::tuple<bool, int, PanelLayout> cases[] = {
        {false, 0, {0, 10, 102, 30, 132 + arrowColumnWidth, 45}},
        {true, 0, {0, 28, 120, 30, 150 + arrowColumnWidth, 45}},
        {true, 32, {35, 63, 155, 30, 185 + arrowColumnWidth, 45}},
    };
    for (const auto &[hasIconColumn, sideBarWidth, expected] : cases)
        EXPECT_EQ(layOutPanel(items, hasIconColumn, sideBarWidth), expected);
}

TEST(MenuLayout, ItemsAreMeasuredInTheirOwnFont)
{
    QFont font;
    font.setPixelSize(30);
    const auto measure = [&font](QStringView caption) {
        return measureItem(parseCaptionTags(caption, 0), MenuFonts(font));
    };
    EXPECT_EQ(measure(u"&Open\tF2").textWidth, measure(u"Open").textWidth);
    EXPECT_LT(measure(u"-Open").textWidth, measure(u"Open").textWidth / 2);
    EXPECT_EQ(measure(u"Open").height, QFontMetrics(font).height() + 6);
    EXPECT_EQ(measure(u"-").height, 5);
    font.setPixelSize(4);
    EXPECT_EQ(measure(u"Open").height, 16);
}

TEST(MenuLayout, ASideBarsTextShrinksUntilItFits)
{
    const SideBarTag tag = sideBarTag("{SIDEBAR:TEXT|CAPTION:Tarvello Pro}");
    QFont font = layOutSideBar(tag, {}, 500).value().font;
    EXPECT_EQ(font.pointSize(), 12);
    font.setPointSize(7);
    EXPECT_EQ(layOutSideBar(tag, {}, QFontMetrics(font).horizontalAdvance(tag.text)).value().font, font);
    EXPECT_FALSE(layOutSideBar(tag, {}, 10));
    EXPECT_FALSE(layOutSideBar(sideBarTag("{SIDEBAR:TEXT|CAPTION:x|WIDTH:3}"), {}, 500));
}

TEST(MenuLayout, ASideBarsPictureIsCentredAndNeverEnlarged)
{
    const SideBarTag tag = sideBarTag("{SIDEBAR:1}");
    const std::pair<QSize, QRect> cases[] = {
        {{15, 15}, {8, 42, 15, 15}},
        {{40, 200}, {6, 0, 20, 100}},
        {{128, 40}, {0, 45, 32, 10}},
    };
    for (const auto &[size, expected] : cases)
        EXPECT_EQ(layOutSideBar(tag, QPixmap(size), 100).value().pictureRect, expected);
    EXPECT_FALSE(layOutSideBar(tag, {}, 100));
}

} // namespace tarvello::test
