#include "writers/linelayouts.h"

#include "core/symbolrules.h"
#include "core/text.h"
#include "platform/codepage.h"

#include <array>

namespace tarvello {

namespace {

/// The pieces of YYYYMMDD.
class DateDigits
{
public:
    explicit DateDigits(QDate date)
    {
        int number = dateNumber(date);
        for (auto digit = m_digits.rbegin(); digit != m_digits.rend(); ++digit, number /= 10)
            *digit = char('0' + number % 10);
    }

    QByteArrayView yyyymmdd() const { return {m_digits.data(), qsizetype(m_digits.size())}; }
    QByteArrayView yymmdd() const { return yyyymmdd().sliced(2); }
    QByteArrayView yyyy() const { return yyyymmdd().first(4); }
    QByteArrayView yy() const { return yyyymmdd().sliced(2, 2); }
    QByteArrayView mm() const { return yyyymmdd().sliced(4, 2); }
    QByteArrayView dd() const { return yyyymmdd().sliced(6, 2); }

private:
    std::array<char, 8> m_digits;
};

qsizetype joinedSize(QByteArrayView separator, std::initializer_list<QByteArrayView> fields)
{
    qsizetype size = -separator.size();
    for (const QByteArrayView field : fields)
        size += separator.size() + field.size();
    return size;
}

void appendJoined(QByteArray &text, QByteArrayView separator, std::initializer_list<QByteArrayView> fields)
{
    // Sized first and then filled, which for the thousands of lines of a history is much quicker than
    // appending.
    const qsizetype start = text.size();
    text.resize(start + joinedSize(separator, fields));
    char *end = text.data() + start;
    for (const QByteArrayView &field : fields) {
        if (&field != fields.begin())
            end = std::ranges::copy(separator, end).out;
        end = std::ranges::copy(field, end).out;
    }
}

QByteArray join(QByteArrayView separator, std::initializer_list<QByteArrayView> fields)
{
    QByteArray line;
    line.reserve(joinedSize(separator, fields));
    appendJoined(line, separator, fields);
    return line;
}

QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

QByteArray withOpenInterest(QByteArray line, bool openInterest)
{
    return openInterest ? line.append(",0") : line;
}

/// The number that `count` digits at `position` form; -1 when they are not all there.
int digitsAt(QByteArrayView text, qsizetype position, qsizetype count)
{
    if (position + count > text.size())
        return -1;
    int number = 0;
    for (const char c : text.sliced(position, count)) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

/// As dateWithCentury(), also for a month or a day that is out of range, which still sorts the line.
int withCentury(int yymmdd, QDate today)
{
    constexpr int century = 100'00'00;
    const int tomorrow = dateNumber(today.addDays(1));
    const int date = tomorrow / century * century + yymmdd;
    return yymmdd <= 0 ? 0 : date > tomorrow ? date - century : date;
}

} // namespace

LineLabels::LineLabels(const QString &symbolText, const QString &nameText, const QString &timeText)
    : symbol(toWindows1252(withoutControlCharacters(symbolText)))
    , name(toWindows1252(withoutControlCharacters(nameText)))
    , time(toWindows1252(withoutControlCharacters(timeText)))
{}

QByteArray textLine(TextLayout layout, QByteArrayView stem, const HistoryDay &day)
{
    QByteArray line;
    appendTextLine(line, layout, stem, day);
    return line;
}

void appendTextLine(QByteArray &lines, TextLayout layout, QByteArrayView stem, const HistoryDay &day)
{
    const DateDigits date(day.date);
    switch (layout) {
    case TextLayout::StockguruPrn:
        return appendJoined(
            lines, ",", {stem, "D", date.yymmdd(), day.open, day.high, day.low, day.close, day.volume, "1"});
    case TextLayout::Ascii:
        return appendJoined(lines, ",",
                            {date.yyyymmdd(), day.open, day.high, day.low, day.close, day.volume});
    case TextLayout::AdvancedGet:
        return appendJoined(lines, ",",
                            {join("/", {date.mm(), date.dd(), date.yy()}), day.open, day.high, day.low,
                             day.close, day.volume, "0"});
    }
    Q_UNREACHABLE();
}

int storedLineDate(TextLayout layout, QByteArrayView line, QDate today)
{
    // Days that only a CR separates must not be replaced as if they were the first of them.
    line = line.trimmed();
    if (line.contains('\r'))
        return 0;

    switch (layout) {
    case TextLayout::StockguruPrn: {
        const qsizetype marker = line.indexOf(",D,");
        return withCentury(digitsAt(line, marker < 0 ? 2 : marker + 3, 6), today);
    }
    case TextLayout::Ascii:
        return std::max(digitsAt(line, 0, 8), 0);
    case TextLayout::AdvancedGet: {
        const int month = digitsAt(line, 0, 2);
        const int day = digitsAt(line, 3, 2);
        const int year = digitsAt(line, 6, 2);
        if (month < 0 || day < 0 || year < 0 || line[2] != '/' || line[5] != '/')
            return 0;
        return withCentury(year * 10000 + month * 100 + day, today);
    }
    }
    Q_UNREACHABLE();
}

HistoryDay withFourDecimals(HistoryDay day)
{
    for (NumberText *price : {&day.open, &day.high, &day.low, &day.close})
        *price = fourDecimals(*price);
    return day;
}

QByteArray ami1Line(const LineLabels &labels, const HistoryDay &day, bool openInterest)
{
    return withOpenInterest(join(",", {labels.symbol, DateDigits(day.date).yyyymmdd(), day.open, day.high,
                                       day.low, day.close, day.volume}),
                            openInterest);
}

QByteArray ami2Line(const LineLabels &labels, const HistoryDay &day, bool openInterest)
{
    const DateDigits date(day.date);
    return withOpenInterest(join(",", {quoted(labels.symbol), quoted(labels.name), day.close,
                                       quoted(join("/", {date.mm(), date.dd(), date.yyyy()})),
                                       quoted(labels.time), "0.00", day.open, day.high, day.low, day.volume}),
                            openInterest);
}

QByteArray advLine(const LineLabels &labels, const HistoryDay &day, Century century)
{
    const DateDigits date(day.date);
    return join(",", {QByteArray(labels.symbol).replace(".", ""),
                      century == Century::Written ? date.yyyymmdd() : date.yymmdd(), day.open, day.high,
                      day.low, day.close, day.volume});
}

namespace {

/// The records have no way to quote their separator.
QByteArray withoutSeparator(const QByteArray &text, char separator)
{
    return text.contains(separator) ? QByteArray(text).replace(separator, "") : text;
}

} // namespace

QByteArray visionRecord(const LineLabels &labels, const HistoryDay &day)
{
    const QByteArray symbol = withoutSeparator(labels.symbol, '|');
    return join("|", {"7", toWindows1252(visionDatabaseCode(fromWindows1252(symbol))), symbol,
                      withoutSeparator(labels.name, '|'), "", DateDigits(day.date).yyyymmdd(), day.open,
                      day.high, day.low, day.close, day.volume});
}

QByteArray vikingenRecord(const LineLabels &labels, const HistoryDay &day)
{
    const QByteArray symbol = withoutSeparator(labels.symbol, ',').trimmed().replace('.', '_').left(11);
    return join(crlf, {join("", {"+", symbol, ",", labels.name.left(30)}),
                       join("", {"#", DateDigits(day.date).yyyymmdd()}),
                       join(",", {symbol, day.high, day.low, day.close, day.volume, "", day.open})});
}

} // namespace tarvello
