#include "quotes/quoteparser.h"

#include "core/symbolrules.h"
#include "core/text.h"
#include "platform/codepage.h"

namespace tarvello {

namespace {

enum Field { Symbol, Date, Time, Open, High, Low, Last, Volume, Exchange, Name, FieldCount };

constexpr QByteArrayView notAvailable = "N/A";

QByteArrayView withoutQuotes(QByteArrayView field)
{
    return field.size() >= 2 && field.startsWith('"') && field.endsWith('"')
               ? field.sliced(1, field.size() - 2)
               : field;
}

/// A number, "N/A" or nothing, which is all that a field of a value holds. A line that ran into the next
/// one has a symbol or a date stuck to a number.
bool holdsValue(QByteArrayView field)
{
    field = withoutQuotes(field.trimmed());
    const auto isNumeric = [](char c) {
        return (c >= '0' && c <= '9') || QByteArrayView(" .+-eE").contains(c);
    };
    return field == "N/A" || std::ranges::all_of(field, isNumeric);
}

/// No quote but those around the whole field.
bool isQuotedWhole(QByteArrayView field)
{
    return !withoutQuotes(field.trimmed()).contains('"');
}

class Fields
{
public:
    Fields(QByteArrayView line, char separator) : m_fields(splitFields(line, separator)) {}

    size_t size() const { return m_fields.size(); }
    QByteArrayView operator[](size_t index) const
    {
        return index < size() ? m_fields[index] : QByteArrayView();
    }

    bool isMissing(Field field) const { return (*this)[field] == notAvailable; }
    double number(Field field) const { return leadingNumber((*this)[field]); }
    QString text(size_t index) const
    {
        return withoutControlCharacters(fromWindows1252((*this)[index]).remove(u'"')).trimmed();
    }

    /// Whether each field has the form of its kind, as the fields of a line that arrived whole have.
    bool areWhole() const
    {
        for (size_t field = 0; field < std::min(size(), size_t(Name)); ++field) {
            const bool isValue = field >= Open && field <= Volume;
            if (!isQuotedWhole(m_fields[field]) || (isValue && !holdsValue(m_fields[field])))
                return false;
        }
        // A quoted name may hold commas, and so spread over several fields.
        if (size() <= Name || !m_fields[Name].trimmed().startsWith('"'))
            return true;
        const QByteArrayView name(m_fields[Name].begin(), m_fields.back().end());
        const QByteArrayView quoted = name.trimmed();
        return quoted.size() >= 2 && quoted.endsWith('"') && !quoted.contains("\",\"");
    }

    void dropFirstMissing()
    {
        const auto missing = std::find(m_fields.begin() + 1, m_fields.end(), notAvailable);
        if (missing != m_fields.end())
            m_fields.erase(missing);
    }

private:
    std::vector<QByteArrayView> m_fields;
};

char separatorOf(QByteArrayView line)
{
    bool quoted = false;
    for (const char c : line) {
        if (c == ';' && !quoted)
            return ';';
        quoted ^= c == '"';
    }
    return ',';
}

QDate plausible(QDate date, QDate today)
{
    return isPlausibleDate(date, today) ? date : QDate();
}

bool holdsTime(QByteArrayView field)
{
    return field.contains(':') || field.contains('h') || field.contains('m') || field.contains('M');
}

bool startsWithAny(const QString &text, std::initializer_list<QStringView> starts)
{
    return std::ranges::any_of(starts, [&](QStringView start) { return text.startsWith(start); });
}

/// True for the hours, on the clock of the region's server, at which Sydney's day is ahead of its date.
bool isAustralianMorning(const QString &time, const QString &region)
{
    const bool am = time.contains(u"am", Qt::CaseInsensitive);
    const bool pm = time.contains(u"pm", Qt::CaseInsensitive);
    if (region == u"AU")
        return am && startsWithAny(time, {u"9", u"10", u"11"});
    if (region == u"EU")
        return startsWithAny(time, {u"0", u"1", u"22", u"23"});
    if (region == u"SG")
        return pm && startsWithAny(time, {u"6", u"7", u"8"});
    return pm && startsWithAny(time, {u"5", u"6", u"7"});
}

void readDateAndTime(Fields &fields, char separator, const QuoteRules &rules, Quote &quote)
{
    if (rules.ownServer) {
        if (fields[Date].size() == 8)
            quote.date = plausible(dateFromNumber(leadingInteger(fields[Date])), rules.today);
        quote.time = withoutControlCharacters(fromWindows1252(fields[Time]));
        return;
    }

    // Some of the regional servers put the time first, and some an extra "N/A" before that.
    const bool shifted = fields[Date].contains(notAvailable);
    if (shifted)
        fields.dropFirstMissing();
    const bool timeFirst = shifted || holdsTime(fields[Date]);
    quote.date = parseQuoteDate(fields[timeFirst ? Time : Date], separator, rules.today);
    quote.time = fields.text(timeFirst ? Date : Time);

    if (quote.date.isValid() && rules.australianDate.isValid()) {
        const QString exchange = fields.text(Exchange).toLower();
        if ((exchange == u"asx" || exchange == u"nzse") && isAustralianMorning(quote.time, rules.quoteRegion))
            quote.date = rules.australianDate;
    }
}

/// Returns false when the line lacks a value that a quote cannot do without.
bool readValues(const Fields &fields, Quote &quote)
{
    quote.open = fields.number(Open);
    quote.high = fields.number(High);
    quote.low = fields.number(Low);
    quote.close = fields.number(Last);
    quote.volume = fields.number(Volume);
    if (fields.isMissing(Last)
        || !std::ranges::all_of(std::array{quote.open, quote.high, quote.low, quote.close, quote.volume},
                                isPlausibleValue))
        return false;

    // A fund has one price a day.
    if (fields.isMissing(Open) && fields.isMissing(High) && fields.isMissing(Low)) {
        quote.open = quote.high = quote.low = quote.close;
        return fields[Volume] != "0";
    }
    return !fields.isMissing(High) && !fields.isMissing(Low)
           && (!fields.isMissing(Open) || isFuture(quote.symbol));
}

Verdict judge(const Quote &quote, const QuoteRules &rules)
{
    const bool noRange = quote.open == 0 && quote.high == 0 && quote.low == 0;
    if (quote.date.year() > 2010 && noRange)
        return Verdict::Rejected;
    if (quote.date.year() < 2000 || (noRange && quote.close == 0 && quote.volume == 0))
        return Verdict::NotFound;
    if (quote.volume == 0 && rules.rejectZeroVolume && !rules.ownServer && !tradesWithoutVolume(quote.symbol)
        && !isFuture(quote.symbol))
        return Verdict::Rejected;
    return Verdict::Accepted;
}

/// `ended`: the line has its line end, which the service puts after every line.
QuoteLine readLine(Fields &fields, char separator, const QuoteRules &rules, bool ended)
{
    Quote quote;
    quote.symbol = fields[Symbol].isEmpty() ? rules.firstSymbol : fields.text(Symbol);
    if (!ended || fields.size() < FieldCount)
        return {std::move(quote), Verdict::Cut};
    readDateAndTime(fields, separator, rules, quote);
    if (!fields.areWhole())
        return {Quote{.symbol = quote.symbol}, Verdict::Cut};
    const bool complete = readValues(fields, quote);

    quote.name = fields.text(Name);
    if (fields.size() == FieldCount + 1)
        quote.name += u',' + fields.text(Name + 1);
    if (quote.name.isEmpty())
        quote.name = quote.symbol;
    quote.name.truncate(longestStoredName);

    const Verdict verdict = complete ? judge(quote, rules) : Verdict::NotFound;
    return {std::move(quote), verdict};
}

} // namespace

QList<QuoteLine> parseQuotes(QByteArrayView answer, const QuoteRules &rules)
{
    QList<QuoteLine> result;
    const std::vector<QByteArrayView> lines = splitLines(answer);
    for (const QByteArrayView &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const char separator = separatorOf(line);
        const QByteArray withPoints = separator == ';' ? commaToPoint(line) : QByteArray();
        Fields fields(separator == ';' ? QByteArrayView(withPoints) : line, separator);
        const bool ended = &line != &lines.back() || answer.endsWith('\n');
        result += readLine(fields, separator, rules, ended);
    }
    return result;
}

QDate parseQuoteDate(QByteArrayView text, char separator, QDate today)
{
    const QByteArray bare = text.toByteArray().replace("\"", "");
    const auto parts = splitFields(bare, '/');
    if (parts.size() != 3)
        return {};
    const bool monthFirst = separator == ',';
    const QDate date(leadingInteger(parts[2]), leadingInteger(parts[monthFirst ? 0 : 1]),
                     leadingInteger(parts[monthFirst ? 1 : 0]));
    return plausible(date, today);
}

} // namespace tarvello
