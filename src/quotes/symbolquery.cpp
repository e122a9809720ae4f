#include "quotes/symbolquery.h"

#include "quotes/attempts.h"

namespace tarvello {

using namespace std::chrono_literals;

namespace {

using Columns = SymbolQuery::Columns;

QString columnPart(int position, Columns columns = Columns::Names)
{
    return QString("&h=%1&f=s%2nx&e=.csv").arg(position).arg(columns == Columns::Names ? u"" : u"d1ohgl1v");
}

Host csvHostOf(const QString &region)
{
    if (region == u"AU")
        return Host::CsvAu;
    return region == u"SG" ? Host::CsvSg : Host::CsvMain;
}

Address componentPart(const QString &index, int position)
{
    const QString list = "/d/quotes?s=@" + percentEncoded(index);
    if (index == u"^STI")
        return {Host::CsvSg, list + columnPart(position)};
    return {Host::CsvUk, list + QString("&c=%1&f=snx").arg(position / SymbolQuery::componentPageSize)};
}

qsizetype linesIn(const QByteArray &answer)
{
    return std::ranges::count_if(answer.split('\n'),
                                 [](const QByteArray &line) { return !line.trimmed().isEmpty(); });
}

} // namespace

SymbolQuery::SymbolQuery(HttpClient &http, const Settings &settings, std::stop_token stop)
    : m_http(http)
    , m_settings(settings)
    , m_stop(std::move(stop))
{}

Task<SearchAnswer> SymbolQuery::describe(QStringList codes, bool areFutures, Columns columns)
{
    QString path = "/d/quotes.csv?s=";
    for (const QString &code : std::as_const(codes)) {
        if (!code.isEmpty())
            path += percentEncoded(code) + u'+';
    }
    const Host host = areFutures ? Host::CsvMain : csvHostOf(m_settings.quoteRegion);
    return ask({host, path + columnPart(0, columns)}, IndexLines::Keep, codes.value(0), columns);
}

Task<SearchAnswer> SymbolQuery::components(QString index, int position)
{
    const QString stem = percentEncoded(QString(index).remove(u'^').trimmed().toLower());
    const QByteArray file = (co_await fetchUrl({Host::Update, "/update/" + stem + ".csv"})).body;
    if (!file.isEmpty() && !file.startsWith('<') && !file.contains("<HTML>"))
        co_return SearchAnswer{.entries = parseSymbolLines(file, IndexLines::Drop)};
    if (index.toUpper() == u"^OMX")
        co_return co_await ask({Host::Update, "/update/omx.txt"}, IndexLines::Drop);

    const HttpAnswer part = co_await fetchUrl(componentPart(index, position));
    SearchAnswer answer = answerOf(part, IndexLines::Drop);
    answer.morePages = !answer.entries.isEmpty() && linesIn(part.body) >= componentPageSize;
    co_return answer;
}

Task<SearchAnswer> SymbolQuery::marketFile(const QString &market)
{
    return ask({Host::Update, "/update/market/" + percentEncoded(market) + ".txt"}, IndexLines::Drop);
}

Task<SearchAnswer> SymbolQuery::searchByName(const QString &text, const QString &suffix)
{
    return ask({Host::QuoteServer, "/k2010a/namesearch.asp?s=" + percentEncoded(text) + "&m=" + suffix},
               IndexLines::Keep);
}

Task<SearchAnswer> SymbolQuery::searchByCode(const QString &code)
{
    return ask({Host::QuoteServer, "/k2010a/symbolsearch.asp?s=" + percentEncoded(code)}, IndexLines::Keep);
}

Task<HttpAnswer> SymbolQuery::fetchUrl(Address address)
{
    constexpr int mostAttempts = 6;
    return getWithAttempts(m_http, {.address = std::move(address), .timeout = 30s}, mostAttempts, m_stop);
}

SearchAnswer SymbolQuery::answerOf(const HttpAnswer &answer, IndexLines indexLines,
                                   const QString &defaultCode, Columns columns)
{
    if (answer.outcome == HttpAnswer::Outcome::NoHost)
        return SearchAnswer{.missingHost = answer.description};
    const QByteArray lines = columns == Columns::Names ? answer.body : withoutQuoteFields(answer.body);
    return SearchAnswer{.entries = parseSymbolLines(lines, indexLines, defaultCode)};
}

Task<SearchAnswer> SymbolQuery::ask(Address address, IndexLines indexLines, QString defaultCode,
                                    Columns columns)
{
    co_return answerOf(co_await fetchUrl(address), indexLines, defaultCode, columns);
}

} // namespace tarvello
