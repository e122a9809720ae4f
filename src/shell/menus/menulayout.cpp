#include "shell/menus/menulayout.h"

#include <QFontMetrics>

#include <numeric>

namespace tarvello {

namespace {

constexpr int separatorHeight = 5;
constexpr int leastTextHeight = 10;
constexpr int textPadding = 6;
constexpr int sideBarGap = 3;
constexpr int wideIconColumn = 23;
constexpr int emptyIconColumn = 5;
constexpr int iconGap = 5;
constexpr int shortcutGap = 12;
constexpr int leastSideBarFontSize = 4;

int textWidth(const QString &text, const QFont &font)
{
    return QFontMetrics(font).size(Qt::TextSingleLine | Qt::TextShowMnemonic, text).width();
}

std::optional<QFont> largestFittingFont(const SideBarTag &tag, QSize bar)
{
    QFont font(tag.fontFamily);
    font.setBold(tag.bold);
    font.setItalic(tag.italic);
    font.setUnderline(tag.underline);
    for (int points = tag.fontSize; points >= leastSideBarFontSize; --points) {
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(tag.text) <= bar.height() && metrics.height() <= bar.width())
            return font;
    }
    return {};
}

QRect fittedPicture(QSizeF picture, QSize bar)
{
    if (picture.width() > bar.width() || picture.height() > bar.height())
        picture.scale(bar, Qt::KeepAspectRatio);
    const QSize size = picture.toSize();
    return {QPoint((bar.width() - size.width()) / 2, (bar.height() - size.height()) / 2), size};
}

} // namespace

MenuFonts::MenuFonts(const QFont &menuFont) : item(menuFont), title(menuFont)
{
    title.setFamilies({"Tahoma", menuFont.family()});
    title.setPointSizeF(7.5);
}

int itemHeight(Caption::Kind kind, const MenuFonts &fonts)
{
    switch (kind) {
    case Caption::Kind::Item:
        return std::max(QFontMetrics(fonts.item).height(), leastTextHeight) + textPadding;
    case Caption::Kind::Separator:
        return separatorHeight;
    case Caption::Kind::TitledSeparator:
        return QFontMetrics(fonts.title).height() + textPadding;
    case Caption::Kind::SideBar:
        break;
    }
    return 0;
}

ItemSize measureItem(const Caption &caption, const MenuFonts &fonts)
{
    const bool isTitle = caption.kind == Caption::Kind::TitledSeparator;
    return {.textWidth = textWidth(caption.text, isTitle ? fonts.title : fonts.item),
            .shortcutWidth = QFontMetrics(fonts.item).horizontalAdvance(caption.shortcut),
            .height = itemHeight(caption.kind, fonts)};
}

int panelHeight(std::span<const ItemSize> items)
{
    return std::transform_reduce(items.begin(), items.end(), 0, std::plus(), std::mem_fn(&ItemSize::height));
}

PanelLayout layOutPanel(std::span<const ItemSize> items, bool hasIconColumn, int sideBarWidth)
{
    PanelLayout panel;
    int widestText = 0;
    for (const ItemSize &item : items) {
        widestText = std::max(widestText, item.textWidth);
        panel.shortcutWidth = std::max(panel.shortcutWidth, item.shortcutWidth);
    }
    panel.itemLeft = sideBarWidth > 0 ? sideBarWidth + sideBarGap : 0;
    panel.textLeft = panel.itemLeft + (hasIconColumn ? wideIconColumn : emptyIconColumn) + iconGap;
    panel.shortcutLeft = panel.textLeft + widestText + shortcutGap;
    panel.width = panel.shortcutLeft + panel.shortcutWidth + arrowColumnWidth;
    panel.height = panelHeight(items);
    return panel;
}

std::optional<SideBar> layOutSideBar(const SideBarTag &tag, const QPixmap &picture, int height)
{
    const QSize size(tag.width, height);
    if (size.isEmpty())
        return {};
    if (tag.kind == SideBarTag::Kind::Text) {
        if (const std::optional<QFont> font = largestFittingFont(tag, size))
            return SideBar{.tag = tag, .size = size, .font = *font};
    } else if (!picture.isNull()) {
        return SideBar{.tag = tag,
                       .size = size,
                       .picture = picture,
                       .pictureRect = fittedPicture(picture.deviceIndependentSize(), size)};
    }
    return {};
}

} // namespace tarvello
