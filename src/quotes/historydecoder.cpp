#include "quotes/historydecoder.h"

#include "core/symbolrules.h"
#include "core/text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tarvello {

namespace {

enum Field { Date, Open, High, Low, Close, Volume, AdjustedClose, FieldCount };

/// The fields of a line, without their blanks. Unlike splitFields() it allocates nothing: a history has
/// thousands of lines.
class Fields
{
public:
    explicit Fields(QByteArrayView line)
    {
        for (auto start = line.begin();; ++start) {
            const auto end = std::find(start, line.end(), ',');
            if (m_count < FieldCount)
                m_texts[m_count] = trimmed(start, end);
            ++m_count;
            if (end == line.end())
                break;
            start = end;
        }
    }

    int count() const { return m_count; }
    QByteArrayView operator[](int field) const { return m_texts[field]; }

private:
    static QByteArrayView trimmed(const char *start, const char *end)
    {
        while (start != end && uchar(*start) <= ' ')
            ++start;
        while (start != end && uchar(end[-1]) <= ' ')
            --end;
        return {start, end};
    }

    std::array<QByteArrayView, FieldCount> m_texts;
    int m_count = 0;
};

/// A price or a volume.
struct Number
{
    double value = 0;
    QByteArrayView spelling; ///< the service's, unless that is more than a plain decimal number

    explicit Number(QByteArrayView text)
    {
        const auto [end, error] = std::from_chars(text.begin(), text.end(), value, std::chars_format::fixed);
        if (error == std::errc() && end == text.end() && std::isfinite(value))
            spelling = text;
        else
            value = leadingNumber(text);
    }

    NumberText text() const
    {
        return spelling.isEmpty() ? NumberText(numberText(value)) : NumberText(spelling);
    }
};

/// A number as its digits and the count of those after the point: an adjustment is worked out from these,
/// since the quotient of two doubles can fall a hair below the four decimals that it is.
struct Decimal
{
    qint64 digits = 0;
    int decimals = 0;

    explicit Decimal(const Number &number)
    {
        // A text of more digits than 64 bits hold is taken to the 15 significant ones of numberText().
        if (number.spelling.isEmpty() || !read(number.spelling))
            read(numberText(number.value));
    }

private:
    /// Of a plain decimal text, as Number takes it. False when it has too many digits.
    bool read(QByteArrayView text)
    {
        const bool negative = text.startsWith('-');
        if (negative)
            text = text.sliced(1);
        // Without a point, the zeros at the end stand for a count of decimals below 0.
        const bool hasPoint = text.contains('.');
        const qsizetype length = text.size();
        while (text.endsWith('0'))
            text.chop(1);
        decimals = hasPoint ? int(text.size() - text.indexOf('.') - 1) : int(text.size() - length);
        digits = 0;
        int significant = 0;
        for (const char character : text) {
            if (character == '.')
                continue;
            significant += significant > 0 || character != '0';
            if (significant > 18)
                return false;
            digits = digits * 10 + (character - '0');
        }
        if (negative)
            digits = -digits;
        return true;
    }
};

/// x × y / z × 10^places, rounded down, in whole numbers only; 0 for a z of 0. The caller has made sure that
/// the result fits 64 bits.
qint64 flooredQuotient(const Decimal &x, const Decimal &y, const Decimal &z, int places)
{
    using Wide = unsigned __int128;
    const auto magnitude = [](qint64 digits) {
        return Wide(digits < 0 ? -quint64(digits) : quint64(digits));
    };
    Wide numerator = magnitude(x.digits) * magnitude(y.digits);
    const Wide denominator = magnitude(z.digits);
    if (denominator == 0)
        return 0;
    int shift = places + z.decimals - x.decimals - y.decimals;
    // ⌊⌊a / 10⌋ / b⌋ is ⌊a / 10b⌋, so the tens can go first.
    bool remains = false;
    for (; shift < 0 && numerator != 0; ++shift) {
        remains |= numerator % 10 != 0;
        numerator /= 10;
    }
    Wide quotient = numerator / denominator;
    Wide rest = numerator % denominator;
    for (; shift > 0; --shift) {
        rest *= 10;
        quotient = quotient * 10 + rest / denominator;
        rest %= denominator;
    }
    remains |= rest != 0;
    if (((x.digits < 0) != (y.digits < 0)) != (z.digits < 0))
        return -qint64(quotient) - (remains ? 1 : 0);
    return qint64(quotient);
}

/// -1 unless the text is all digits.
int wholeNumber(QByteArrayView text)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    return error == std::errc() && end == text.end() ? number : -1;
}

/// 0 for anything but the English abbreviations.
int monthNumber(QByteArrayView name)
{
    constexpr QByteArrayView months = "janfebmaraprmayjunjulaugsepoctnovdec";
    for (int month = 0; month < 12; ++month) {
        if (months.sliced(month * 3, 3).compare(name, Qt::CaseInsensitive) == 0)
            return month + 1;
    }
    return 0;
}

/// Reads "2010-01-05" or "5-Jan-10". Invalid unless it is a plausible day.
QDate parseDate(QByteArrayView text, QDate today)
{
    QDate date;
    if (text.size() == 10) {
        date = {wholeNumber(text.first(4)), wholeNumber(text.sliced(5, 2)), wholeNumber(text.last(2))};
    } else {
        const qsizetype dash = text.indexOf('-');
        const QByteArrayView rest = text.sliced(dash + 1);
        if (const int year = rest.size() == 6 ? wholeNumber(rest.last(2)) : -1; year >= 0)
            date = dateWithCentury(year, monthNumber(rest.first(3)), wholeNumber(text.first(dash)), today);
    }
    return isPlausibleDate(date, today) ? date : QDate();
}

/// Ten-thousandths written out, and without a zero before the point: the stored files are full of ".25".
NumberText fourDecimalText(qint64 steps)
{
    constexpr qint64 scale = 10000;
    if (steps == 0)
        return "0";

    char buffer[32];
    char *end = buffer;
    if (steps < 0)
        *end++ = '-';
    if (const qint64 whole = std::abs(steps) / scale)
        end = std::to_chars(end, std::end(buffer), whole).ptr;
    qint64 fraction = std::abs(steps) % scale;
    if (fraction != 0)
        *end++ = '.';
    for (qint64 unit = scale / 10; fraction != 0; fraction %= unit, unit /= 10)
        *end++ = char('0' + fraction / unit);
    return QByteArrayView(buffer, end);
}

NumberText wholeNumberText(qint64 number)
{
    char buffer[32];
    return QByteArrayView(buffer, std::to_chars(buffer, std::end(buffer), number).ptr);
}

struct Values
{
    std::array<Number, 4> prices; ///< open, high, low, close
    Number volume;

    const Number &close() const { return prices.back(); }

    /// Whether they are still prices and a volume after a split by `ratio`. A price leaves a digit spare, so
    /// that it fits 64 bits with its four decimals.
    bool arePlausible(double ratio = 1) const
    {
        const auto isPrice = [ratio](const Number &price) {
            return isPlausibleValue(price.value / ratio * 10);
        };
        return std::ranges::all_of(prices, isPrice) && isPlausibleValue(volume.value * ratio);
    }
};

Values valuesOf(const Fields &fields, bool volumeColumn)
{
    Values values{{Number(fields[Open]), Number(fields[High]), Number(fields[Low]), Number(fields[Close])},
                  Number(volumeColumn ? fields[Volume] : "0")};
    for (Number &price : values.prices) {
        if (price.value == 0)
            price = values.close();
    }
    return values;
}

/// The close that the day's prices are to be adjusted to, unless there is nothing to adjust. Close / adjusted
/// close is how many of today's shares one share of that day has become.
std::optional<Number> adjustedClose(const Fields &fields, const Values &values)
{
    if (fields.count() != FieldCount || fields[Close] == fields[AdjustedClose])
        return std::nullopt;
    Number adjusted(fields[AdjustedClose]);
    const double ratio = adjusted.value == 0 ? 0 : values.close().value / adjusted.value;
    return ratio != 0 && values.arePlausible(ratio) ? std::optional(adjusted) : std::nullopt;
}

/// Puts the days in order, each once. They come in the reverse order of the answer's lines, so the last of
/// one date is the first line of its day.
void keepFirstLineOfEachDay(QList<HistoryDay> &days)
{
    if (std::ranges::adjacent_find(days, std::ranges::greater_equal(), &HistoryDay::date) == days.end())
        return;
    std::ranges::stable_sort(days, {}, &HistoryDay::date);
    const auto kept =
        std::unique(days.rbegin(), days.rend(),
                    [](const HistoryDay &one, const HistoryDay &other) { return one.date == other.date; });
    days.erase(days.begin(), kept.base());
}

/// Adjusted, each price is divided by the ratio and cut after four decimals, and the volume multiplied by it
/// and rounded down. So a close becomes its adjusted close, and a quotient of four decimals stays whole.
HistoryDay dayOf(QDate date, const Values &values, const std::optional<Number> &adjusted)
{
    if (!adjusted) {
        return {date,
                values.prices[0].text(),
                values.prices[1].text(),
                values.prices[2].text(),
                values.prices[3].text(),
                wholeNumberText(qint64(std::floor(values.volume.value)))};
    }
    const Decimal close(values.close());
    const Decimal target(*adjusted);
    const auto price = [&](int index) {
        return fourDecimalText(flooredQuotient(Decimal(values.prices[index]), target, close, 4));
    };
    return {date,     price(0), price(1),
            price(2), price(3), wholeNumberText(flooredQuotient(Decimal(values.volume), close, target, 0))};
}

} // namespace

QByteArrayView cutShortLine(QByteArrayView answer)
{
    return answer.endsWith('\n') ? QByteArrayView() : answer.sliced(answer.lastIndexOf('\n') + 1);
}

DecodedHistory decodeHistory(QByteArrayView answer, const HistoryRules &rules, Log *log)
{
    const auto note = [log](const auto &...pieces) {
        if (log)
            log->writeLog(pieces...);
    };
    note("Decoding raw data");
    const bool volumeColumn = answer.indexOf("Volume") > 0;
    const bool needsVolume = rules.rejectZeroVolume && !tradesWithoutVolume(rules.symbol);
    std::vector<QByteArrayView> lines = splitLines(answer);
    // A cut number, such as an adjusted close of 1 for 10.5, would pass for a whole one.
    if (!cutShortLine(answer).isEmpty()) {
        note("Cut short ", rules.symbol, ": ", lines.back());
        lines.pop_back();
    }

    DecodedHistory history;
    history.days.reserve(qsizetype(lines.size()));
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        note(*line);
        const Fields fields(*line);
        if (fields.count() <= Close || !fields[Date].contains('-'))
            continue;
        const QDate date = parseDate(fields[Date], rules.today);
        const Values values = valuesOf(fields, volumeColumn);
        if (!date.isValid() || !values.arePlausible() || (volumeColumn && fields.count() <= Volume)) {
            note("Dropped ", rules.symbol, ": ", *line);
            continue;
        }
        if (date < rules.period.first || date > rules.period.last) {
            note("Not asked for ", rules.symbol, ": ", *line);
            continue;
        }
        if (values.close().value == 0)
            continue;

        HistoryDay day =
            dayOf(date, values, rules.adjustSplits ? adjustedClose(fields, values) : std::nullopt);
        note("Decoded ", rules.symbol, ",", date, ",", day.open, ",", day.high, ",", day.low, ",", day.close,
             ",", day.volume);
        history.first = history.first.isValid() ? std::min(history.first, date) : date;
        history.last = std::max(history.last, date);
        if (!needsVolume || day.volume != "0")
            history.days += std::move(day);
    }
    keepFirstLineOfEachDay(history.days);
    return history;
}

} // namespace tarvello
