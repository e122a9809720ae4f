#include "shell/menus/menupainter.h"

#include "shell/menus/drawing.h"

#include <QMenu>
#include <QPainter>

namespace tarvello {

namespace {

constexpr QSize pictureSize(16, 16);
constexpr int cellGap = 4; ///< between the icon column's cell and the text
constexpr int lineGap = 6; ///< at the ends of a separator's lines
constexpr int singleLine = Qt::TextSingleLine | Qt::TextDontClip | Qt::AlignVCenter;

} // namespace

MenuPainter::MenuPainter(QPainter &painter, const MenuPanel &panel, const QPalette &palette)
    : m_painter(painter)
    , m_layout(panel.layout())
    , m_fonts(panel.fonts())
    , m_palette(palette)
{
    // A menu is never the active window, but should look it.
    m_palette.setCurrentColorGroup(QPalette::Active);
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

MenuPainter::~MenuPainter()
{
    m_painter.restore();
}

void MenuPainter::paintAction(const QAction &action, const QRect &rect, bool selected)
{
    const Caption caption = captionOf(action);
    const QRect area = rect.adjusted(m_layout.itemLeft, 0, 0, 0);
    if (caption.kind == Caption::Kind::Item)
        paintItem(action, caption, area, selected && action.isEnabled());
    else if (caption.kind != Caption::Kind::SideBar)
        paintSeparator(caption.text, area, !action.isChecked());
}

void MenuPainter::paintItem(const QAction &action, const Caption &caption, const QRect &rect, bool selected)
{
    const bool hasPicture = !action.icon().isNull();
    const int indent = m_layout.textLeft - m_layout.itemLeft;
    if (selected)
        m_painter.fillRect(rect.adjusted(hasPicture ? indent - 2 : 0, 0, 0, 0), m_palette.highlight());

    const QColor color = selected ? m_palette.highlightedText().color() : textColor(action.isEnabled());
    const QRect texts = rect.adjusted(indent, 0, 0, 0);
    if (action.isEnabled()) {
        paintTexts(caption, texts, color);
    } else {
        paintTexts(caption, texts, m_palette.light().color());
        paintTexts(caption, texts.translated(-1, -1), color);
    }
    if (QMenu::menuInAction(&action))
        drawSubmenuArrow(m_painter, rect.adjusted(rect.width() - arrowColumnWidth, 0, 0, 0), color);

    const QRect cell(rect.topLeft(), QSize(indent - cellGap, rect.height()));
    if (action.isChecked())
        paintCheckBox(action, cell.adjusted(0, 0, 0, -1));
    if (hasPicture)
        paintPicture(action, caption, cell);
    if (hasPicture && selected && !action.isChecked())
        drawEdgeLines(m_painter, cell.adjusted(2, 0, -2, 0), Relief::Raised, m_palette);
}

void MenuPainter::paintTexts(const Caption &caption, const QRect &rect, const QColor &color)
{
    m_painter.setFont(m_fonts.item);
    m_painter.setPen(color);
    m_painter.drawText(rect, singleLine | Qt::TextShowMnemonic, caption.text);
    m_painter.drawText(rect.adjusted(m_layout.shortcutLeft - m_layout.textLeft, 0, 0, 0), singleLine,
                       u' ' + caption.shortcut);
}

void MenuPainter::paintCheckBox(const QAction &action, const QRect &cell)
{
    m_painter.fillRect(cell, action.isEnabled() ? m_palette.midlight() : m_palette.window());
    drawEdgeLines(m_painter, cell, Relief::Sunken, m_palette);
    if (action.icon().isNull())
        drawCheckMark(m_painter, cell, textColor(action.isEnabled()));
}

void MenuPainter::paintPicture(const QAction &action, const Caption &caption, const QRect &cell)
{
    QPixmap picture = action.icon().pixmap(pictureSize, m_painter.device()->devicePixelRatio());
    if (!caption.opaquePicture)
        picture = withoutBackground(picture);
    const QSize room = cell.size() - pictureSize;
    const QRect place(cell.topLeft() + QPoint(room.width() / 2, room.height() / 2), pictureSize);
    if (action.isEnabled())
        m_painter.drawPixmap(place, picture);
    else
        drawEmbossed(m_painter, place, picture, m_palette);
}

void MenuPainter::paintSeparator(const QString &title, const QRect &rect, bool withLines)
{
    const auto drawLine = [&](int left, int right) {
        const int top = rect.top() + rect.height() / 2;
        if (withLines)
            drawEdgeLines(m_painter, QRect(left, top, right - left, 2), Relief::Raised, m_palette);
    };
    const int end = rect.left() + rect.width() - lineGap;
    if (title.isEmpty()) {
        drawLine(rect.left() + cellGap, end);
        return;
    }
    QRect used;
    m_painter.setFont(m_fonts.title);
    m_painter.setPen(m_palette.highlight().color());
    m_painter.drawText(rect, singleLine | Qt::AlignHCenter | Qt::TextShowMnemonic, title, &used);
    drawLine(rect.left() + lineGap, used.left() - lineGap);
    drawLine(used.left() + used.width() + lineGap, end);
}

void MenuPainter::paintSideBar(const SideBar &bar, QPoint topLeft)
{
    const SideBarTag &tag = bar.tag;
    const QRect rect(topLeft, bar.size);
    QColor back = tag.backColor.isValid() ? tag.backColor : m_palette.window().color();
    if (tag.backColorFromPicture)
        back = bar.picture.copy(0, 0, 1, 1).toImage().pixelColor(0, 0);
    if (tag.gradient)
        paintGradient(m_painter, rect, back);
    else
        m_painter.fillRect(rect, back);

    if (!bar.picture.isNull()) {
        m_painter.drawPixmap(bar.pictureRect.translated(topLeft), bar.picture);
        return;
    }
    // Black would be lost on the background of a dark theme.
    const QColor defaultColor = tag.backColor.isValid() ? QColor(Qt::black) : textColor(true);
    m_painter.setPen(tag.textColor.isValid() ? tag.textColor : defaultColor);
    m_painter.setFont(bar.font);
    m_painter.save();
    m_painter.translate(rect.left(), rect.top() + rect.height());
    m_painter.rotate(-90);
    m_painter.drawText(QRect(QPoint(), bar.size.transposed()), singleLine | Qt::AlignHCenter, tag.text);
    m_painter.restore();
}

QColor MenuPainter::textColor(bool enabled) const
{
    return m_palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
}

} // namespace tarvello
