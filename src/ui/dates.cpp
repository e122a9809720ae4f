#include "ui/dates.h"

#include "ui/controls.h"

#include <QDateEdit>
#include <QLocale>

namespace tarvello {

namespace {

QString dateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    return format.contains(u"yyyy") ? format : format.replace("yy", "yyyy");
}

} // namespace

QString dateText(QDate date)
{
    return QLocale().toString(date, dateFormat());
}

QDateEdit *makeDatePicker(const QString &objectName)
{
    auto *picker = named<QDateEdit>(objectName);
    picker->setDisplayFormat(dateFormat());
    picker->setCalendarPopup(true);
    picker->setKeyboardTracking(false);
    return picker;
}

} // namespace tarvello
