#include "core/symboltables.h"

#include "core/text.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace tarvello {

namespace {

template<typename Value>
void insertFirst(QHash<QString, Value> &table, const QString &code, const Value &value)
{
    if (const QString key = code.toUpper(); !table.contains(key))
        table.insert(key, value);
}

} // namespace

QList<std::pair<QString, QString>> symbolTableLines(QByteArrayView content)
{
    QList<std::pair<QString, QString>> lines;
    for (const QByteArrayView line : splitLines(content)) {
        const auto fields = splitFields(line, ',');
        if (fields.size() == 2 && !fields[0].isEmpty() && !fields[1].isEmpty())
            lines.emplace_back(fromWindows1252(fields[0]), fromWindows1252(fields[1]));
    }
    return lines;
}

std::optional<int> newerTableVersion(QByteArrayView published, int installed)
{
    // Judged by the number that is stored, or a version such as "2.5" would be fetched at every start.
    if (const int version = leadingInteger(published); version > installed)
        return version;
    return std::nullopt;
}

struct SymbolTables::Source
{
    QString versionPath;
    QString tablePath;
    QString fileName;
    int Settings::*installedVersion;
    QByteArray versionColumn;
};

SymbolTables::SymbolTables(paths::ProgramFolder folder, HttpClient &http, Database &database,
                           Settings &settings)
    : m_folder(std::move(folder))
    , m_http(http)
    , m_database(database)
    , m_settings(settings)
{}

Task<> SymbolTables::loadConversionTable(std::stop_token stop)
{
    if (m_loaded)
        co_return;

    const Source dates{"/update/symbolnumber.txt", "/update/symbols.txt", "symbols.dat",
                       &Settings::symbolsVersion, "H9"};
    const Source conversions{"/update/cvnumber.txt", "/update/conversion.txt", "conversion.dat",
                             &Settings::conversionVersion, "H10"};
    const Lines dateLines = co_await refreshAndRead(dates, stop);
    const Lines conversionLines = co_await refreshAndRead(conversions, stop);
    if (stop.stop_requested())
        co_return;

    for (const auto &[code, date] : dateLines)
        insertFirst(m_firstDates, code, dateFromNumber(leadingInteger(date)));
    for (const auto &[first, second] : conversionLines) {
        insertFirst(m_forward, first, second);
        insertFirst(m_back, second, first);
    }
    m_loaded = true;
}

Task<SymbolTables::Lines> SymbolTables::refreshAndRead(Source source, std::stop_token stop)
{
    const QString path = m_folder.file(source.fileName);
    const HttpAnswer published = co_await m_http.get({.address = {Host::Update, source.versionPath}}, stop);
    if (const std::optional<int> version =
            newerTableVersion(published.body, m_settings.*source.installedVersion)) {
        const HttpAnswer download = co_await m_http.get({.address = {Host::Update, source.tablePath}}, stop);
        // An error page must not take the place of the old table.
        if (download.ok() && !download.body.startsWith('<')) {
            m_settings.*source.installedVersion = *version;
            tryQuietly([&] {
                files::replace(path, download.body);
                m_database.connection().execute("UPDATE globaal SET " + source.versionColumn + " = ?",
                                                {QString::number(*version)});
            });
        }
    }

    QByteArray content;
    tryQuietly([&] { content = files::read(path); });
    co_return symbolTableLines(content);
}

} // namespace tarvello
