#include "ui/images.h"

namespace tarvello {

QIcon iconOf(Image image)
{
    static constexpr QStringView names[] = {
        u"product",   u"search", u"database",    u"indices", u"current", u"history",
        u"scheduler", u"update", u"intraday",    u"support", u"help",    u"folder",
        u"web",       u"home",   u"about",       u"compact", u"restore", u"export",
        u"import",    u"wizard", u"preferences", u"list",    u"backup",
    };
    if (image < Image::Product || image > Image::Backup)
        return {};
    return QIcon(QString(":/icons/%1.svg").arg(names[qToUnderlying(image) - 1]));
}

} // namespace tarvello
