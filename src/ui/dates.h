#pragma once

#include <QDate>

class QDateEdit;

/// Dates as the user reads them: in the system's short form, but always with the century.
namespace tarvello {

QString dateText(QDate date);

/// With a calendar. It tells of a typed date only once that is complete.
QDateEdit *makeDatePicker(const QString &objectName);

} // namespace tarvello
