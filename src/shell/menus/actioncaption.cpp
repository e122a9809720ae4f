#include "shell/menus/actioncaption.h"

#include "ui/images.h"

#include <QWidgetAction>

namespace tarvello {

namespace {

constexpr char captionProperty[] = "tarvelloCaption";

std::optional<Caption> storedCaption(const QAction &action)
{
    const QVariant stored = action.property(captionProperty);
    return stored.isValid() ? std::optional(stored.value<Caption>()) : std::nullopt;
}

QString actionText(const Caption &caption)
{
    return caption.shortcut.isEmpty() ? caption.text : caption.text + u'\t' + caption.shortcut;
}

bool isSeparator(const Caption &caption)
{
    return caption.kind == Caption::Kind::Separator || caption.kind == Caption::Kind::TitledSeparator;
}

} // namespace

ImageList programImages()
{
    ImageList images;
    for (QIcon icon = iconOf(Image(1)); !icon.isNull(); icon = iconOf(Image(images.size() + 1)))
        images += icon;
    return images;
}

void setCaption(QAction &action, QStringView caption, const ImageList &images)
{
    const Caption before = storedCaption(action).value_or(Caption());
    const Caption now = parseCaptionTags(caption, int(images.size()));
    // These two come first: a menu answers each change of the action with adoptCaption().
    action.setProperty(captionProperty, QVariant::fromValue(now));
    action.setText(actionText(now));

    // An icon or a separator that no caption asked for is left as it is.
    if (now.picture || before.picture)
        action.setIcon(images.value(now.picture - 1));
    if (isSeparator(now) || isSeparator(before) || now.kind == Caption::Kind::SideBar)
        action.setSeparator(isSeparator(now));
}

void adoptCaption(QAction &action, const ImageList &images)
{
    const std::optional<Caption> stored = storedCaption(action);
    const bool isUnchanged = stored && actionText(*stored) == action.text();
    if (!isUnchanged && !qobject_cast<QWidgetAction *>(&action))
        setCaption(action, action.text(), images);
}

Caption captionOf(const QAction &action)
{
    Caption caption = storedCaption(action).value_or(Caption{.text = action.text()});
    if (caption.kind != Caption::Kind::Item)
        return caption;
    if (action.isSeparator())
        return {.kind = Caption::Kind::TitledSeparator, .text = caption.text};
    if (caption.shortcut.isEmpty())
        caption.shortcut = action.shortcut().toString(QKeySequence::NativeText);
    return caption;
}

} // namespace tarvello
