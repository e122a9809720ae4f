#include "wizard/packageexport.h"

#include "core/text.h"
#include "platform/files.h"
#include "writers/amibroker.h"
#include "writers/filenames.h"
#include "writers/stagingwriter.h"

#include <QDir>

namespace tarvello {

namespace {

QString stemOf(const QString &code)
{
    return fileStem({code.trimmed().toLower(), {}}, false);
}

QByteArray printable(QByteArrayView field)
{
    QByteArray text = field.toByteArray();
    text.removeIf([](char c) { return uchar(c) < ' '; });
    return text;
}

bool hasPlausibleValues(const HistoryDay &day)
{
    return std::ranges::all_of(std::array{&day.open, &day.high, &day.low, &day.close, &day.volume},
                               [](const NumberText *text) { return isPlausibleValue(leadingNumber(*text)); });
}

void replaceZeroPrices(HistoryDay &day)
{
    for (NumberText *price : {&day.open, &day.high, &day.low}) {
        if (*price == "0")
            *price = day.close;
    }
}

} // namespace

QList<HistoryDay> parseQuoteFile(QByteArrayView content)
{
    QList<HistoryDay> days;
    for (const QByteArrayView line : splitLines(content)) {
        const std::vector<QByteArrayView> fields = splitFields(line, ',');
        const QDate date = fields.size() < 6 ? QDate() : dateFromNumber(leadingInteger(fields[0]));
        if (date.year() < 1000 || date.year() > 9999)
            continue;
        HistoryDay day{date,
                       printable(fields[1]),
                       printable(fields[2]),
                       printable(fields[3]),
                       printable(fields[4]),
                       printable(fields[5])};
        if (hasPlausibleValues(day))
            days += std::move(day);
    }
    return days;
}

PackageExport::PackageExport(Services &services, const WriterCatalog &writers, const ChosenMarket &chosen,
                             const std::stop_token &stop)
    : m_services(services)
    , m_chosen(chosen)
    , m_export(services, writers, RunKind::Package, stop)
{
    for (const NamedSymbol &symbol : chosen.symbols)
        m_symbols.insert(stemOf(symbol.code), symbol);
    connect(&m_export, &ExportRun::detailChanged, this, &PackageExport::detailChanged);
}

Task<PackageExport::Result> PackageExport::exportPackageFolder(QString folder)
{
    emit phaseChanged("Exporting data...");
    ExportTarget target = m_chosen.target;
    // The list's own files go without.
    if (target.format == ExportFormat::EasyCharts)
        target.extension = ".PRN";
    co_await m_export.beginList(target);

    const std::stop_token stop = m_export.stopToken();
    for (const QString &name : QDir(folder).entryList({"*.asc"}, QDir::Files)) {
        if (stop.stop_requested())
            break;
        co_await exportQuoteFile(folder, name);
    }

    const QStringList lost =
        co_await m_export.endList(stop.stop_requested() ? ListEnd::Stopped : ListEnd::Completed);
    if (!lost.isEmpty() || stop.stop_requested() || m_export.messages().contains(AmiBroker::failureMessage))
        m_result.complete = false;
    m_services.log.close();
    co_return m_result;
}

Task<> PackageExport::exportQuoteFile(QString folder, QString name)
{
    const NamedSymbol symbol = symbolOf(name);
    History history{.symbol = symbol.code, .name = symbol.name};
    if (!tryQuietly([&] { history.days = parseQuoteFile(files::read(folder + u'/' + name)); }))
        m_result.complete = false;
    if (history.days.isEmpty() || symbol.code.isEmpty()) {
        co_await m_slice;
        co_return;
    }

    if (StagingWriter::serves(m_chosen.target.format))
        std::ranges::for_each(history.days, replaceZeroPrices);
    m_result.lastDay = std::max(m_result.lastDay, std::ranges::max(history.days, {}, &HistoryDay::date).date);

    // The download that follows starts at the package's end, and would leave a gap in an older security.
    history.fillsGaps = m_chosen.earlierSecurities.contains(symbol.code);
    if (!co_await m_export.writeHistory(history) || m_chosen.failedSecurities.contains(symbol.code))
        m_result.complete = false;
    emit phaseChanged({});
}

NamedSymbol PackageExport::symbolOf(const QString &fileName) const
{
    NamedSymbol symbol{fileName.trimmed().toLower().remove(".asc").replace(u'_', u'.').replace("pr1", "prn"),
                       {}};
    if (const auto own = m_symbols.constFind(stemOf(symbol.code)); own != m_symbols.cend())
        return *own;
    tryQuietly([&] {
        if (const std::optional<StoredSymbol> stored = m_services.symbols.find(symbol.code))
            symbol = {stored->code, stored->name};
    });
    return symbol;
}

} // namespace tarvello
