#include "core/text.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>

namespace tarvello {

namespace {

constexpr int significantDigits = 15;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

double leadingNumber(QByteArrayView text)
{
    // Gathered first, so that blanks drop out and words such as "inf" and "nan" never get through.
    QVarLengthArray<char, 64> number;
    for (const char c : text) {
        if (isDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')
            number.append(c);
        else if (c != ' ' && c != '\t' && c != '\n')
            break;
    }

    const char *begin = number.cbegin() + (!number.isEmpty() && number.front() == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, number.cend(), value);
    if (error != std::errc::result_out_of_range)
        return value;
    const bool tooSmall = std::find(begin + 1, end, '-') != end;
    return tooSmall ? 0 : std::copysign(std::numeric_limits<double>::infinity(), *begin == '-' ? -1 : 1);
}

double leadingNumber(QStringView text)
{
    return leadingNumber(text.toLatin1());
}

int leadingInteger(QByteArrayView text)
{
    using Limits = std::numeric_limits<int>;
    return int(std::clamp<double>(std::nearbyint(leadingNumber(text)), Limits::min(), Limits::max()));
}

int leadingInteger(QStringView text)
{
    return leadingInteger(text.toLatin1());
}

bool isPlausibleValue(double value)
{
    return std::abs(value) < 1e15;
}

QByteArray numberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return "0";

    char buffer[400]; // enough for any double written out in full
    char *end =
        std::to_chars(buffer, std::end(buffer), value, std::chars_format::general, significantDigits).ptr;
    if (std::find(buffer, end, 'e') != end) {
        std::from_chars(buffer, end, value);
        end = std::to_chars(buffer, std::end(buffer), value, std::chars_format::fixed).ptr;
    }
    return {buffer, end - buffer};
}

QByteArray commaToPoint(QByteArrayView text)
{
    return text.toByteArray().replace(',', '.');
}

QByteArray fourDecimals(QByteArrayView price)
{
    const qsizetype point = price.indexOf('.');
    if (point < 0)
        return price.toByteArray() + ".0000";
    if (point == price.size() - 1)
        return price.toByteArray().replace(",", "");
    return price.toByteArray().leftJustified(point + 5, '0', true);
}

QString alphaNumeric(QStringView text)
{
    return text.toString().removeIf([](QChar c) { return c.unicode() >= 0x80 || !c.isLetterOrNumber(); });
}

QString withoutControlCharacters(QString text)
{
    const auto isControl = [](QChar c) { return c.unicode() < u' ' || c.unicode() == 0x7f; };
    if (std::ranges::any_of(std::as_const(text), isControl))
        text.removeIf(isControl);
    return text;
}

QString htmlDecode(const QString &text)
{
    return text.toUpper()
        .replace("&AMP;", "&")
        .replace("&LT;", "<")
        .replace("&GT;", ">")
        .replace("&NBSP;", " ")
        .replace("&QUOT;", "\"");
}

std::vector<QByteArrayView> splitFields(QByteArrayView text, char separator)
{
    std::vector<QByteArrayView> fields;
    fields.reserve(12);
    for (qsizetype end = text.indexOf(separator); end >= 0; end = text.indexOf(separator)) {
        fields.push_back(text.first(end));
        text = text.sliced(end + 1);
    }
    fields.push_back(text);
    return fields;
}

std::vector<QByteArrayView> splitLines(QByteArrayView text)
{
    std::vector<QByteArrayView> lines = splitFields(text, '\n');
    if (lines.back().isEmpty())
        lines.pop_back();
    for (QByteArrayView &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

int dateNumber(QDate date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    return year * 10000 + month * 100 + day;
}

QDate dateFromNumber(int number)
{
    if (number < 1000'00'00 || number > 9999'12'31)
        return {};
    return {number / 10000, number / 100 % 100, number % 100};
}

bool isPlausibleDate(QDate date, QDate today)
{
    return date.isValid() && date.year() >= 1000 && date <= today.addDays(1);
}

QDate dateWithCentury(int twoDigitYear, int month, int day, QDate today)
{
    const int latest = today.year() + 1;
    const int year = latest - (latest - twoDigitYear) % 100;
    const QDate date(year, month, day);
    return date > today.addDays(1) ? QDate(year - 100, month, day) : date;
}

} // namespace tarvello
