#include "metastock/securitywriter.h"

#include "core/text.h"

namespace tarvello {

namespace {

using metastock::Bar;
using metastock::Security;
using Button = Prompts::Button;

QList<Bar> barsOf(const History &history, Log &log)
{
    const auto number = [](QByteArrayView text) { return float(leadingNumber(text)); };
    QList<Bar> bars;
    for (const HistoryDay &day : history.days) {
        if (day.date.isValid() && dateNumber(day.date) >= metastock::firstStorableDate) {
            bars += Bar{dateNumber(day.date), 0,
                        number(day.open),     number(day.high),
                        number(day.low),      number(day.close),
                        number(day.volume)};
        } else {
            log.writeLog("Too old for this format: ", day.date);
        }
    }
    return bars;
}

/// With the digits that a float has, not those of the double nearest to it.
double asLogged(float value)
{
    return QByteArray::number(value, 'g', 7).toDouble();
}

} // namespace

SecurityWriter::SecurityWriter(WriterContext context, const MetaStockServices &metaStock, Reach reach)
    : m_context(std::move(context))
    , m_metaStock(metaStock)
    , m_reach(reach)
    , m_folder(m_context.folder())
    , m_lookup(m_context.services, metaStock.vestrum)
    , m_mayAsk(m_context.kind != RunKind::Scheduled)
{}

void SecurityWriter::addTo(WriterCatalog &catalog, const MetaStockServices &metaStock, Reach reach)
{
    catalog.add(ExportFormat::MetastockEod, [&metaStock, reach](const WriterContext &context) {
        return std::make_unique<SecurityWriter>(context, metaStock, reach);
    });
}

Task<> SecurityWriter::open()
{
    if (m_reach == Reach::ListFolder)
        m_lookup.folder(m_folder);
    co_return;
}

void SecurityWriter::write(const Quote &quote)
{
    logQuote(log(), quote);
    if (!quote.date.isValid() || dateNumber(quote.date) < metastock::firstStorableDate)
        throw Error(metastock::IllegalValue, "MetaStock cannot store the date of " + quote.symbol);
    whenNotInUse([&] { writeDay(quote); });
}

void SecurityWriter::writeDay(const Quote &quote)
{
    const NamedSymbol symbol{quote.symbol, quote.name};
    const Security security = m_lookup.findOrAdd(m_folder, symbol);
    m_lookup.correctName(m_folder, security, symbol);

    const Bar day = Bar{dateNumber(quote.date), 0,
                        float(quote.open),      float(quote.high),
                        float(quote.low),       float(quote.close),
                        float(quote.volume)}
                        .withoutZeroPrices();
    metastock::MetaStockWriter &writer = m_lookup.folder(m_folder);
    const bool isNew = writer.appendRecord(security, day);
    // A quote with less volume than the stored one is from earlier in the day.
    if (!isNew && writer.readRecord(security, day.date).value_or(day).volume <= day.volume)
        writer.changeRecord(security, day);

    m_quoted += security.symbol;
    if (log().isEnabled()) {
        log().writeLog(isNew ? "append " : "change ", quote.symbol, quote.date, "0", asLogged(day.open),
                       asLogged(day.high), asLogged(day.low), asLogged(day.close), quote.volume);
    }
}

Task<> SecurityWriter::writeHistory(History history)
{
    QList<Bar> days = barsOf(history, log());
    if (m_reach == Reach::ListFolder) {
        std::ranges::transform(days, days.begin(), &Bar::withoutZeroPrices);
        logDecoded(history, days);
    }
    if (days.isEmpty() || history.symbol.trimmed().isEmpty())
        co_return;

    whenNotInUse([&] {
        if (m_reach == Reach::IndexedFolders)
            writeToIndexedFolders(history, days);
        else
            mergeHistory(m_folder, m_lookup.findOrAdd(m_folder, {history.symbol, history.name}), days,
                         history.fillsGaps);
    });
}

void SecurityWriter::writeToIndexedFolders(const History &history, const QList<Bar> &days)
{
    for (const QString &path : m_lookup.findFolders({history.symbol, history.name})) {
        const std::optional<Security> security =
            m_lookup.folder(path).findSecurity(history.symbol.trimmed(), metastock::Periodicity::Daily);
        // The index also lists intraday securities, and those that have gone since.
        if (!security)
            log().writeLog(path, " holds no daily security ", history.symbol);
        else
            mergeHistory(path, *security, days, history.fillsGaps);
    }
}

void SecurityWriter::mergeHistory(const QString &path, const Security &security, const QList<Bar> &days,
                                  bool fillsGaps)
{
    log().writeLog("reading symbol ", path, " ", security.symbol);
    metastock::MetaStockWriter &writer = m_lookup.folder(path);
    const auto stored = writer.dateRange(security);
    if (!stored) {
        writer.appendArrays(security, days);
        return;
    }
    if (m_metaStock.wizardRunning && m_reach == Reach::IndexedFolders && !fillsGaps)
        return;

    // Only the days that the security lacks go in, also those between its stored ones, and they call for the
    // current quotes. That these are owed is noted before the days go in, so that a run which is cut off
    // before they have come leaves them to the next history. Days that a run cut off before its save left
    // beyond the dates in the indexes count as new too.
    OwedQuotes *owed = m_context.kind == RunKind::Historical ? &owedIn(path) : nullptr;
    const auto noteOwed = [&] {
        if (owed)
            owed->owe(security.symbol, writer.dataFilePath(security));
    };
    const bool wasOwed = owed && owed->isOwed(security.symbol);
    const bool wasCutOff = writer.outrunsIndexes(security);
    const auto [first, last] = *stored;
    if (std::ranges::any_of(days, [&](const Bar &day) { return day.date < first || day.date > last; }))
        noteOwed();
    if (writer.appendArrays(security, days) > 0 || wasCutOff || wasOwed) {
        noteOwed();
        m_context.requestCurrentQuotes();
    }
}

void SecurityWriter::logDecoded(const History &history, const QList<Bar> &days)
{
    if (!log().isEnabled())
        return;
    log().writeLog("historical name: ", history.name);
    log().writeLog("historical ticker");
    for (const Bar &day : days) {
        log().writeLog("Decoding ", history.symbol);
        log().writeLog(history.name);
        for (const float value :
             {day.open, day.high, day.low, day.close, day.volume, float(day.time), day.openInterest})
            log().writeLog(asLogged(value));
    }
}

void SecurityWriter::commit()
{
    const QStringList quoted = std::exchange(m_quoted, {});
    m_lookup.saveFolders();
    m_settling += quoted;
}

Task<> SecurityWriter::finish(ListEnd)
{
    // Also a list that was stopped has given its days to those that it came to.
    if (!m_settling.isEmpty() && !writesHistories(m_context.kind)) {
        try {
            owedIn(m_folder).settle(std::exchange(m_settling, {}));
        } catch (const Error &error) {
            // They ask for current quotes once more than they need to.
            log().writeLog("Error: ", error.description());
        }
    }
    co_return;
}

void SecurityWriter::renameSymbol(const NamedSymbol &symbol, const QString &newCode)
{
    m_lookup.changeTicker(symbol.code, newCode, m_folder);
}

QDate SecurityWriter::lastStoredDate(const NamedSymbol &symbol)
{
    return m_lookup.lastStoredDate(m_folder, symbol.code);
}

OwedQuotes &SecurityWriter::owedIn(const QString &path)
{
    return m_owed.try_emplace(path, path).first->second;
}

void SecurityWriter::whenNotInUse(const std::function<void()> &step)
{
    for (;;) {
        try {
            return step();
        } catch (const Error &error) {
            if (error.number() != metastock::InUse || !m_mayAsk || m_context.stop.stop_requested())
                throw;
            // Cancel holds for the rest of the list, or it would be asked of every symbol.
            m_mayAsk = m_context.services.prompts.show({
                           .text = "The Metastock Database is in use by another program, please close it",
                           .buttons = {Button::Ok, Button::Cancel},
                       })
                       == Button::Ok;
            if (!m_mayAsk)
                throw;
        }
    }
}

} // namespace tarvello
