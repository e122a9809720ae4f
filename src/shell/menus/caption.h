#pragma once

#include <QColor>
#include <QString>

namespace tarvello {

/// What "{SIDEBAR:kind|option|...}" asks for: a strip along the left edge of a menu.
struct SideBarTag
{
    enum class Kind {
        Text,    ///< "TEXT"
        Picture, ///< the number of a picture in the image list
        Control, ///< "name" or "name(index)": the picture that this control shows
    };

    Kind kind = Kind::Text;
    int picture = 0;
    QString control; ///< its object name
    int width = 32;
    QString text;
    QString fontFamily = "Arial";
    int fontSize = 12; ///< in points; the text gets smaller where it does not fit
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor backColor;                  ///< invalid: the menu's
    bool backColorFromPicture = false; ///< that of its top-left pixel
    bool gradient = false;
    QColor textColor; ///< invalid: none is given

    bool operator==(const SideBarTag &) const = default;
};

/// A menu caption, taken apart. As written it is "{IMG:n|N}&Text<tab>Shortcut" with all but the text
/// optional, "-" for a separator, "-Title" for a titled one, or a side bar's tag.
struct Caption
{
    enum class Kind { Item, Separator, TitledSeparator, SideBar };

    Kind kind = Kind::Item;
    QString text;
    QString shortcut;
    int picture = 0;            ///< counted from 1; 0 for none
    bool opaquePicture = false; ///< "|N": no colour of the picture is taken for its background
    SideBarTag sideBar;

    bool operator==(const Caption &) const = default;
};

/// A picture number beyond `pictureCount` gives no picture.
Caption parseCaptionTags(QStringView caption, int pictureCount);

} // namespace tarvello
