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

/// Cut off after four decimals, and without a zero before the point: the stored files are full of ".25".
NumberText adjustedPriceText(double price)
{
    constexpr qint64 scale = 10000;
    const auto steps = qint64(std::floor(price * scale));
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

NumberText volumeText(double volume)
{
    char buffer[32];
    return QByteArrayView(buffer, std::to_chars(buffer, std::end(buffer), qint64(std::floor(volume))).ptr);
}

struct Values
{
    std::array<Number, 4> prices; ///< open, high, low, close
    double volume = 0;

    const Number &close() const { return prices.back(); }

    /// Whether they are still prices and a volume after a split by `ratio`. A price leaves a digit spare, so
    /// that it fits 64 bits with its four decimals.
    bool arePlausible(double ratio = 1) const
    {
        const auto isPrice = [ratio](const Number &price) {
            return isPlausibleValue(price.value / ratio * 10);
        };
        return std::ranges::all_of(prices, isPrice) && isPlausibleValue(volume * ratio);
    }
};

Values valuesOf(const Fields &fields, bool volumeColumn)
{
    Values values{{Number(fields[Open]), Number(fields[High]), Number(fields[Low]), Number(fields[Close])},
                  volumeColumn ? Number(fields[Volume]).value : 0};
    for (Number &price : values.prices) {
        if (price.value == 0)
            price = values.close();
    }
    return values;
}

/// How many of today's shares one share of that day has become; 0 when there is nothing to adjust.
double splitRatio(const Fields &fields, const Values &values)
{
    if (fields.count() != FieldCount || fields[Close] == fields[AdjustedClose])
        return 0;
    const double adjusted = Number(fields[AdjustedClose]).value;
    const double ratio = adjusted == 0 ? 0 : values.close().value / adjusted;
    return ratio != 0 && values.arePlausible(ratio) ? ratio : 0;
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

HistoryDay dayOf(QDate date, const Values &values, double ratio)
{
    const auto price = [&](int index) {
        return ratio == 0 ? values.prices[index].text()
                          : adjustedPriceText(values.prices[index].value / ratio);
    };
    return {date,     price(0), price(1),
            price(2), price(3), volumeText(values.volume * (ratio == 0 ? 1 : ratio))};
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

        HistoryDay day = dayOf(date, values, rules.adjustSplits ? splitRatio(fields, values) : 0);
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
