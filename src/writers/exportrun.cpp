#include "writers/exportrun.h"

#include "writers/kbfwriter.h"
#include "writers/stagingwriter.h"

namespace tarvello {

namespace {

bool kbfComesFirst(ExportFormat format, RunKind kind)
{
    if (kind == RunKind::Historical)
        return false;
    return format == ExportFormat::AdvancedGet || format == ExportFormat::Vision2000
           || format == ExportFormat::Vikingen
           || (format == ExportFormat::Database && kind == RunKind::Manual);
}

bool putsAllSymbolsInOneFile(ExportFormat format)
{
    return StagingWriter::serves(format) || format == ExportFormat::Vision2000
           || format == ExportFormat::Vikingen;
}

/// Nobody watches the scheduler, and Easy Configuration lists its failures at the end.
bool showsFailures(RunKind kind)
{
    return kind != RunKind::Scheduled && kind != RunKind::Package;
}

QStringList symbolsOf(const QList<Quote> &quotes)
{
    QStringList symbols;
    for (const Quote &quote : quotes)
        symbols += quote.symbol;
    return symbols;
}

} // namespace

ExportRun::ExportRun(Services &services, const WriterCatalog &catalog, RunKind kind,
                     const std::stop_token &stop)
    : m_services(services)
    , m_catalog(catalog)
    , m_kind(kind)
    , m_outerStop(stop, [this] { abort(); })
{}

Task<> ExportRun::beginList(ExportTarget target)
{
    m_outputs.clear();
    m_files.closeFolders();
    m_format = target.format;

    const bool historical = writesHistories(m_kind);
    m_services.log.writeLog(historical ? "Opening tempfiles" : "Creating tempfiles");
    const bool staged = co_await attemptStep(m_services.folder.path(), [this]() -> Task<> {
        StagingWriter::resetFiles(m_services.folder, m_kind);
        co_return;
    });
    m_services.log.writeLog(historical ? "closing tempfiles" : "Finished creating tempfiles");

    // Staging files that still hold another list's lines must not be exported.
    if (!staged && StagingWriter::serves(target.format)) {
        m_outputs.push_back({.labels = WriterLabels::of(target.format)});
    } else {
        co_await openOutput(target, WriterLabels::of(target.format),
                            [this](const WriterContext &context) { return m_catalog.make(context); });
    }
    if (m_services.settings.exportKbf) {
        co_await openOutput(
            KbfWriter::targetOf(m_services.settings), WriterLabels::ofKbf(),
            [](const WriterContext &context) { return std::make_unique<KbfWriter>(context); });
    }
}

Task<> ExportRun::openOutput(ExportTarget target, WriterLabels labels, WriterCatalog::Maker make)
{
    const WriterContext context{
        .services = m_services,
        .kind = m_kind,
        .target = target,
        .files = m_files,
        .stop = m_stop,
        .showDetail = [this](const QString &text) { emit detailChanged(text); },
        .showRecord = [this](const QString &text) { emit recordChanged(text); },
        .addMessage = [this](const QString &message) { addMessage(message); },
        .requestCurrentQuotes = [this] { emit currentQuotesRequested(); },
    };
    const bool hasFolder = !target.folder.isEmpty() && target.format != ExportFormat::Database;
    Output output{.labels = labels,
                  .place = hasFolder ? paths::withSeparator(context.folder()) : labels.inLog};
    if (hasFolder)
        m_files.clearLeftoverDrafts(context.folder());
    co_await attemptStep(output.place, [&]() -> Task<> {
        std::unique_ptr<QuoteWriter> writer = make(context);
        co_await writer->open();
        output.writer = std::move(writer);
    });
    m_outputs.push_back(std::move(output));
}

Task<QStringList> ExportRun::writeQuotes(QList<Quote> quotes, qsizetype dispatchedCount)
{
    if (quotes.isEmpty())
        co_return QStringList();
    // The programs that read the staging files take no price of 0.
    if (StagingWriter::serves(m_format))
        std::ranges::transform(quotes, quotes.begin(), withoutZeroPrices);

    QList<Output *> order;
    for (Output &output : m_outputs)
        order.insert(kbfComesFirst(m_format, m_kind) ? 0 : order.size(), &output);
    QStringList lost;
    for (Output *output : std::as_const(order))
        lost += co_await writeBatch(output, quotes, dispatchedCount);
    lost.removeDuplicates();
    co_return lost;
}

Task<QStringList> ExportRun::writeBatch(Output *output, QList<Quote> quotes, qsizetype dispatchedCount)
{
    const WriterLabels &labels = output->labels;
    if (!output->writer) {
        m_services.log.writeLog("Not written to ", labels.inLog, ": ", symbolsOf(quotes).join(u' '));
        co_return symbolsOf(quotes);
    }

    const QString statusEnd = " quotes to " + labels.inStatus + "...";
    const auto showCount = [&](qsizetype count) {
        emit detailChanged("Writing " + QString::number(count) + statusEnd);
    };
    m_services.log.writeLog("Writing to ", labels.inLog);
    if (!labels.countsEachQuote)
        showCount(dispatchedCount);
    try {
        co_await output->writer->beginBatch();
    } catch (...) {
        reportFailure(*output, symbolsOf(quotes).join(u' '), Error::current());
        co_return symbolsOf(quotes);
    }

    QStringList taken;
    QStringList lost;
    for (qsizetype index = 0; index < quotes.size(); ++index) {
        co_await m_slice;
        const Quote &quote = quotes.at(index);
        if (labels.countsEachQuote)
            showCount(index);
        try {
            output->writer->write(quote);
            taken += quote.symbol;
        } catch (...) {
            lost += quote.symbol;
            reportFailure(*output, quote.symbol, Error::current());
        }
    }
    try {
        if (!taken.isEmpty())
            output->writer->commit();
        output->written += taken;
    } catch (...) {
        lost += taken;
        reportFailure(*output, taken.join(u' '), Error::current());
    }
    m_services.log.writeLog(labels.logsEndOfBatch ? "End writing to " : "Writing to ", labels.inLog);
    co_return lost;
}

Task<bool> ExportRun::writeHistory(History history, std::optional<HistoryDay> todaysQuote)
{
    History untilToday = history;
    if (todaysQuote)
        untilToday.days += *todaysQuote;

    bool reachedAll = true;
    for (Output &output : m_outputs) {
        const bool isOneFile = &output == &m_outputs.front() && putsAllSymbolsInOneFile(m_format);
        if (const History &taken = isOneFile ? history : untilToday; !taken.days.isEmpty())
            reachedAll &= co_await writeHistoryTo(&output, taken);
    }
    co_return reachedAll;
}

Task<bool> ExportRun::writeHistoryTo(Output *output, History history)
{
    const WriterLabels &labels = output->labels;
    if (!output->writer) {
        m_services.log.writeLog("Not written to ", labels.inLog, ": ", history.symbol);
        co_return false;
    }

    if (labels.logsHistory)
        m_services.log.writeLog("Writing to ", labels.inLog);
    if (m_kind == RunKind::Package)
        emit detailChanged("Writing " + history.symbol + labels.afterSymbol + " to " + labels.inStatus
                           + "...");
    else if (labels.announcesHistory)
        emit detailChanged("Writing quotes to " + labels.inStatus + "....");
    co_await m_slice;
    bool written = false;
    try {
        co_await output->writer->writeHistory(history);
        output->writer->commit();
        output->written += history.symbol;
        written = true;
    } catch (...) {
        reportFailure(*output, history.symbol, Error::current());
    }
    emit detailChanged({});
    if (labels.logsHistory)
        m_services.log.writeLog("End writing to ", labels.inLog);
    co_return written;
}

void ExportRun::renameSymbol(const NamedSymbol &symbol, const QString &newCode)
{
    for (const Output &output : m_outputs) {
        if (output.writer)
            tryQuietly([&] { output.writer->renameSymbol(symbol, newCode); });
    }
}

QDate ExportRun::lastStoredDate(const NamedSymbol &symbol)
{
    QDate date;
    if (!m_outputs.empty() && m_outputs.front().writer)
        tryQuietly([&] { date = m_outputs.front().writer->lastStoredDate(symbol); });
    return date;
}

Task<QStringList> ExportRun::endList(ListEnd end)
{
    QStringList lost;
    for (const Output &output : m_outputs) {
        if (output.writer
            && !co_await attemptStep(output.place, [&] { return output.writer->finish(end); })) {
            m_services.log.writeLog("Not written to ", output.labels.inLog, ": ", output.written.join(u' '));
            lost += output.written;
        }
    }
    m_outputs.clear();
    m_files.closeFolders();
    emit detailChanged({});
    lost.removeDuplicates();
    co_return lost;
}

Task<bool> ExportRun::attemptStep(QString place, std::function<Task<>()> step)
{
    const bool mayAsk = showsFailures(m_kind) && !m_failedPlaces.contains(place);
    for (;;) {
        try {
            co_await step();
            co_return true;
        } catch (...) {
            const Error error = Error::current();
            m_services.log.writeLog("Error: ", error.description());
            const auto choice = mayAsk && !m_stop.stop_requested() ? fileErrors(m_services.prompts, error)
                                                                   : Prompts::Button::Ignore;
            if (choice == Prompts::Button::Retry)
                continue;
            if (choice == Prompts::Button::Abort)
                abort();
            if (isFirstFailureAt(place))
                addMessage(error.description());
            co_return false;
        }
    }
}

void ExportRun::reportFailure(const Output &output, const QString &what, const Error &error)
{
    m_services.log.writeLog("Not written to ", output.labels.inLog, ": ", what, ": ", error.description());
    // The failure of one symbol must not hide that the server has gone.
    const bool unreachable = error.number() == serverUnreachable;
    if (!isFirstFailureAt(unreachable ? output.labels.inLog + " server" : output.place))
        return;
    addMessage(error.description());
    if (showsFailures(m_kind) && !m_stop.stop_requested())
        m_services.prompts.inform(error.description(),
                                  unreachable ? Prompts::Icon::Critical : Prompts::Icon::None);
}

bool ExportRun::isFirstFailureAt(const QString &place)
{
    if (m_failedPlaces.contains(place))
        return false;
    m_failedPlaces.insert(place);
    return true;
}

void ExportRun::addMessage(const QString &message)
{
    if (!m_messages.contains(message))
        m_messages += message;
}

QString unreadListMessage(const QString &listName)
{
    return QString("The symbols of %1 could not be read, so they were not downloaded").arg(listName);
}

QString unstoredOutcomesMessage(qsizetype count, const QString &consequence)
{
    return QString("The outcome of %1 %2 could not be stored, so %3")
        .arg(count)
        .arg(count == 1 ? QString("download") : QString("downloads"), consequence);
}

} // namespace tarvello
