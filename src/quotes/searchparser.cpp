#include "quotes/searchparser.h"

#include "core/quote.h"
#include "core/symbolrules.h"
#include "core/text.h"
#include "platform/codepage.h"

#include <QRegularExpression>

namespace tarvello {

namespace {

struct Layout
{
    QByteArrayView marker;
    qsizetype codeOffset; ///< from the start of the marker
    qsizetype longestCode;
    QByteArrayView nameStart = "<td>";
    QByteArrayView nameEnd = "</td>";
};

Layout layoutOf(ResultPage kind, bool hasLinks)
{
    const bool isChain = kind == ResultPage::FuturesChain;
    if (!hasLinks)
        return {isChain ? QByteArrayView("q?s") : QByteArrayView("q?s="), 4, 17};
    if (isChain)
        return {R"(<b><a href="/q?s=)", 17, 14, "<small>", "</small>"};
    return {R"(<td><a href="/q?s=)", 18, 14};
}

QList<FoundSymbol> scanEntries(QByteArrayView page, const Layout &layout, const QString &type)
{
    constexpr qsizetype longestName = 74;
    QList<FoundSymbol> entries;
    for (qsizetype marker = 0; (marker = page.indexOf(layout.marker)) >= 0;) {
        page = page.sliced(std::min(marker + layout.codeOffset, page.size()));
        const qsizetype codeLength = page.indexOf('"');
        if (codeLength < 0 || codeLength > layout.longestCode)
            break;
        const QByteArray code = QByteArray::fromPercentEncoding(page.first(codeLength).toByteArray());
        if (code.trimmed().isEmpty())
            continue;

        const qsizetype cell = page.indexOf(layout.nameStart);
        if (cell < 0)
            break;
        page = page.sliced(cell + layout.nameStart.size());
        const qsizetype nameLength = page.indexOf(layout.nameEnd);
        if (nameLength < 0 || nameLength > longestName)
            break;
        entries += FoundSymbol{.code = fromWindows1252(code),
                               .name = htmlDecode(fromWindows1252(page.first(nameLength))),
                               .type = type};
    }
    return entries;
}

/// "Showing 21 - 40 of 1,234"
void readResultCounts(QByteArrayView page, SearchAnswer &answer)
{
    static const QRegularExpression counts(R"(\A>Showing.(\S*) ..(\S*) ...([\d,]*))");
    const qsizetype header = page.indexOf(">Showing");
    if (header < 0)
        return;
    const QRegularExpressionMatch match = counts.match(QString::fromLatin1(page.sliced(header)));
    const auto number = [&match](int group) { return match.captured(group).remove(u',').toInt(); };
    answer.first = number(1);
    answer.last = number(2);
    answer.total = number(3);
}

QString cleanField(QString field)
{
    return field.remove(u'"').trimmed();
}

QString marketFromSymbol(const QString &code)
{
    if (!code.contains(u'.'))
        return {};
    return isIndex(code) ? QString("Indices") : marketOfSuffix(code.section(u'.', 1));
}

QString marketOf(const QString &codeField, const QString &exchangeField)
{
    static const QHash<QString, QString> byExchange = {
        {"AMS", "Amsterdam"}, {"GER", "XETRA"}, {"LIS", "Lisbon"},   {"LSE", "London"},
        {"BRU", "Brussels"},  {"PAR", "Paris"}, {"MIL", "Milan"},    {"MCE", "Madrid"},
        {"AX", "ASX"},        {"NYQ", "NYSE"},  {"NMS", "NasdaqNM"},
    };
    if (codeField.startsWith(u'^'))
        return "Indices";
    if (cleanField(codeField).endsWith(u"=X"))
        return "Currency";
    QString market = cleanField(exchangeField);
    if (market.isEmpty())
        market = marketFromSymbol(codeField);
    return market.isEmpty() ? QString("N/A") : byExchange.value(market, market);
}

FoundSymbol entryOf(const QStringList &fields)
{
    const QString code = cleanField(fields[0]);
    const QString name = cleanField(fields[1]).left(longestStoredName);
    if (fields[0] != uR"("EQUITY")" && fields.value(2) != uR"("N/A")")
        return {code, name.isEmpty() ? code : name, marketOf(fields[0], fields.value(2)), {}};
    // The service knows no exchange for a currency pair.
    return isForex(code) ? FoundSymbol{code, name, "Currency", {}} : FoundSymbol();
}

} // namespace

SearchAnswer parseResultPage(QByteArrayView page, ResultPage kind, const QString &category)
{
    SearchAnswer answer;
    if (page.indexOf("returned no matches") > 0 && page.indexOf("Your search for") > 0)
        return answer;

    const bool hasLinks = category.startsWith(u'O');
    answer.entries = scanEntries(page, layoutOf(kind, hasLinks), category == u"Fut" ? "Future" : category);
    if (kind == ResultPage::Lookup)
        readResultCounts(page, answer);
    else if (!answer.entries.isEmpty())
        answer.first = 1;
    if (answer.total == 0 && (hasLinks || kind == ResultPage::FuturesChain))
        answer.total = answer.last = int(answer.entries.size());
    return answer;
}

QList<FoundSymbol> parseSymbolLines(const QByteArray &answer, IndexLines indexLines,
                                    const QString &defaultCode)
{
    if (answer.isEmpty() || answer.startsWith('<'))
        return {};

    QList<FoundSymbol> entries;
    bool lastWasSkipped = false;
    for (const QByteArrayView line : splitFields(answer, '\n')) {
        QStringList fields = withMendedCodes(fromWindows1252(line)).remove(u'\r').split(u',');
        if (fields[0].isEmpty() || fields[0] == uR"("")")
            fields[0] = defaultCode;
        lastWasSkipped = fields.size() < 2 || fields[0] == u"Company name"
                         || (indexLines == IndexLines::Drop && fields[0].left(2).contains(u'^'));
        if (lastWasSkipped)
            continue;
        if (fields.size() == 4)
            fields = {fields[0], fields[1] + u',' + fields[2], fields[3]};
        entries += entryOf(fields);
    }
    if (lastWasSkipped)
        entries += FoundSymbol();
    return entries;
}

QByteArray withoutQuoteFields(const QByteArray &answer)
{
    constexpr qsizetype quoteFields = 6;
    QByteArrayList lines = answer.split('\n');
    for (QByteArray &line : lines) {
        QByteArrayList fields = line.split(',');
        if (fields.size() > quoteFields)
            fields.remove(1, quoteFields);
        line = fields.join(',');
    }
    return lines.join('\n');
}

QString withMendedCodes(QString text)
{
    return text.replace(QLatin1String("MT.S.L"), QLatin1String("MT.L"))
        .replace(QLatin1String("BT.A.L"), QLatin1String("BT.L"));
}

} // namespace tarvello
