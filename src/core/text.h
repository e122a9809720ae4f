#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

/// Texts, numbers and dates as they stand in answers and files. Nothing here depends on the locale.
namespace tarvello {

/// The decimal number with which a text begins, blanks ignored; 0 when there is none, infinite when too
/// large.
double leadingNumber(QByteArrayView text);
double leadingNumber(QStringView text);

/// leadingNumber() rounded, halves to even, and kept within the range of int.
int leadingInteger(QByteArrayView text);
int leadingInteger(QStringView text);

/// False for what cannot be a price or a volume: infinite, not a number, or beyond 15 digits.
bool isPlausibleValue(double value);

/// The shortest text of at most 15 significant digits, with a decimal point and never an exponent.
QByteArray numberText(double value);

QByteArray commaToPoint(QByteArrayView text);

/// A price text filled up or cut, not rounded, to four decimals.
QByteArray fourDecimals(QByteArrayView price);

/// Only the letters A-Z and a-z and the digits.
QString alphaNumeric(QStringView text);

QString withoutControlCharacters(QString text);

/// The text in upper case, with the five entities of the quote service's pages decoded.
QString htmlDecode(const QString &text);

/// Splits at every `separator`. The pieces point into `text`.
std::vector<QByteArrayView> splitFields(QByteArrayView text, char separator);

/// The lines of a text, ended by CR LF or LF. What follows the last line end is a line only if it is not
/// empty.
std::vector<QByteArrayView> splitLines(QByteArrayView text);

/// A day as the number YYYYMMDD, and back. A number that is no real day gives an invalid date.
int dateNumber(QDate date);
QDate dateFromNumber(int number);

/// False for a day that no quote can have: one whose year has fewer than four digits, which no date field
/// of the files holds, or one after the day that has begun somewhere on earth while it is `today` here.
bool isPlausibleDate(QDate date, QDate today);

/// The day of a date that has two digits for its year: the latest such day that is not after tomorrow.
/// Invalid when there is no such day.
QDate dateWithCentury(int twoDigitYear, int month, int day, QDate today);

} // namespace tarvello
