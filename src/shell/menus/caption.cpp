#include "shell/menus/caption.h"

#include "core/text.h"

#include <QRegularExpression>

#include <optional>

namespace tarvello {

namespace {

constexpr QStringView imageTag = u"{IMG:";
constexpr QStringView sideBarTag = u"{SIDEBAR:";
constexpr Qt::CaseSensitivity anyCase = Qt::CaseInsensitive;

/// What follows the keyword, up to the next option.
std::optional<QStringView> option(QStringView tag, QStringView keyword)
{
    const qsizetype start = tag.indexOf(keyword, 0, anyCase);
    if (start < 0)
        return {};
    const QStringView rest = tag.sliced(start + keyword.size());
    return rest.left(rest.indexOf(u'|'));
}

/// Red is in the low byte.
QColor colorOf(int value)
{
    return {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF};
}

void readSideBarKind(SideBarTag &bar, QStringView kind)
{
    static const QRegularExpression controlIndex(R"(\(\s*(\d+)\s*\)$)");
    bool isNumber = false;
    const int number = kind.toInt(&isNumber);
    if (isNumber) {
        bar.kind = SideBarTag::Kind::Picture;
        bar.picture = number;
    } else if (kind != u"TEXT") {
        bar.kind = SideBarTag::Kind::Control;
        bar.control = kind.toString().replace(controlIndex, R"(_\1)");
    }
}

void readSideBarText(SideBarTag &bar, QStringView tag)
{
    bar.text = option(tag, u"|CAPTION:").value_or(u"").toString();
    if (const auto family = option(tag, u"|FONT:"))
        bar.fontFamily = family->toString();
    if (const int size = leadingInteger(option(tag, u"|FSIZE:").value_or(u"")); size >= 4)
        bar.fontSize = std::min(size, 24);
    bar.bold = tag.contains(u"|BOLD", anyCase);
    bar.italic = tag.contains(u"|ITALIC", anyCase);
    bar.underline = tag.contains(u"|UNDERLINE", anyCase);
    bar.gradient = tag.contains(u"|GRADIENT", anyCase);
    if (const auto color = option(tag, u"|FCOLOR:"))
        bar.textColor = colorOf(std::max(0, leadingInteger(*color)));
}

SideBarTag parseSideBarTag(QStringView tag)
{
    if (tag.endsWith(u'}'))
        tag.chop(1);
    SideBarTag bar;
    readSideBarKind(bar, *option(tag, sideBarTag));
    if (bar.kind == SideBarTag::Kind::Text)
        readSideBarText(bar, tag);
    if (const auto width = option(tag, u"|WIDTH:"))
        bar.width = leadingInteger(*width);

    const QStringView color = option(tag, u"|BCOLOR:").value_or(u"NONE");
    if (color.startsWith(u"BACK", anyCase))
        bar.backColorFromPicture = bar.kind != SideBarTag::Kind::Text;
    else if (const int value = leadingInteger(color); value >= 0 && !color.startsWith(u"NONE", anyCase))
        bar.backColor = colorOf(value);
    return bar;
}

/// Where the shortcut text begins; the text's length when it has none.
qsizetype shortcutStart(QStringView text)
{
    for (const QStringView mark : {u"\t", u"CTRL+", u"SHIFT+", u"ALT+"}) {
        if (const qsizetype start = text.indexOf(mark, 0, anyCase); start >= 0)
            return start;
    }
    static const QRegularExpression lastKey(R"((F([1-9]|1[0-5])| (DEL|INS|HOME|END|PGUP|PGDN))\z)",
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch key = lastKey.match(text.toString());
    return key.hasMatch() ? key.capturedStart() : text.size();
}

} // namespace

Caption parseCaptionTags(QStringView caption, int pictureCount)
{
    if (caption.startsWith(sideBarTag, anyCase))
        return {.kind = Caption::Kind::SideBar, .sideBar = parseSideBarTag(caption)};

    Caption parsed;
    if (caption.startsWith(imageTag, anyCase) && caption.contains(u'}')) {
        const QStringView tag = caption.first(caption.indexOf(u'}') + 1);
        caption = caption.sliced(tag.size());
        const int number = leadingInteger(tag.sliced(imageTag.size()));
        if (number >= 1 && number <= pictureCount) {
            parsed.picture = number;
            parsed.opaquePicture = tag.endsWith(u"|N}", anyCase);
        }
    }

    const qsizetype split = shortcutStart(caption);
    parsed.text = caption.first(split).trimmed().toString();
    parsed.shortcut = caption.sliced(split).trimmed().toString();
    if (!parsed.text.isEmpty() && !parsed.text.startsWith(u'-'))
        return parsed;

    const QString title =
        parsed.text.isEmpty() ? QString() : QString(parsed.text.sliced(1) + "  " + parsed.shortcut).trimmed();
    return {.kind = title.isEmpty() ? Caption::Kind::Separator : Caption::Kind::TitledSeparator,
            .text = title};
}

} // namespace tarvello
