#include "writers/stagingwriter.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "writers/filenames.h"
#include "writers/linelayouts.h"

namespace tarvello {

namespace {

constexpr char ami1File[] = "ami1.txt";
constexpr char advFile[] = "adv.txt";
constexpr char ami2File[] = "ami2.txt";

QByteArray ami2Header(RunKind kind)
{
    return writesHistories(kind) ? QByteArray(stagingHeader) + crlf : QByteArray();
}

} // namespace

StagingWriter::StagingWriter(WriterContext context, AmiBroker *amiBroker)
    : m_context(std::move(context))
    , m_amiBroker(amiBroker)
{}

bool StagingWriter::serves(ExportFormat format)
{
    return format == ExportFormat::Amibroker || format == ExportFormat::PrnAllSymbols
           || format == ExportFormat::EasyCharts;
}

void StagingWriter::resetFiles(const paths::ProgramFolder &folder, RunKind kind)
{
    files::replace(folder.file(ami1File), QByteArray(stagingHeader) + crlf);
    files::replace(folder.file(advFile), {});
    files::replace(folder.file(ami2File), ami2Header(kind));
}

void StagingWriter::write(const Quote &quote)
{
    const LineLabels labels(quote.symbol, quote.name, quote.time);
    const HistoryDay day = HistoryDay::of(quote);
    const bool openInterest = m_context.target.openInterest;
    m_gathered.ami1 += ami1Line(labels, day, openInterest) + crlf;
    if (quote.close != 0)
        m_gathered.adv += advLine(labels, withFourDecimals(day), Century::Omitted) + crlf;
    m_gathered.ami2 += ami2Line(labels, day, openInterest) + crlf;
}

Task<> StagingWriter::writeHistory(History history)
{
    if (m_context.kind == RunKind::Package) {
        const LineLabels labels(history.symbol, {}, "0.00");
        for (const HistoryDay &day : std::as_const(history.days)) {
            m_gathered.ami1 += ami1Line(labels, day, m_context.target.openInterest) + crlf;
            m_gathered.adv += advLine(labels, day, Century::Omitted) + crlf;
            m_gathered.ami2 += ami2Line(labels, day, m_context.target.openInterest) + crlf;
        }
        co_return;
    }

    const LineLabels labels(history.symbol, history.name);
    for (const HistoryDay &day : std::as_const(history.days)) {
        if (m_context.target.format == ExportFormat::EasyCharts) {
            m_gathered.adv += advLine(labels, withFourDecimals(day), Century::Written) + crlf;
        } else {
            m_gathered.ami1 += ami1Line(labels, day, m_context.target.openInterest) + crlf;
            m_gathered.ami2 += ami2Line(labels, withFourDecimals(day), false) + crlf;
        }
    }
    co_return;
}

void StagingWriter::commit()
{
    const Lines lines = std::exchange(m_gathered, {});
    const paths::ProgramFolder &folder = m_context.services.folder;
    files::append(folder.file(ami1File), lines.ami1);
    files::append(folder.file(advFile), lines.adv);
    files::append(folder.file(ami2File), lines.ami2);
}

Task<> StagingWriter::finish(ListEnd end)
{
    if (end == ListEnd::Stopped)
        co_return;
    if (m_context.target.format == ExportFormat::Amibroker)
        co_await exportToAmibroker();
    else
        copyToNumberedFile();
}

Task<> StagingWriter::exportToAmibroker()
{
    logInHistories("Writing to Amibroker");
    m_context.showDetail("Exporting to Amibroker...");
    const QString path = m_context.services.folder.file(ami2File);
    if (files::File::openForReading(path).size() > ami2Header(m_context.kind).size()) {
        const bool imported = m_amiBroker && co_await m_amiBroker->import(path, m_context.stop.get_token());
        m_context.addMessage(imported ? QString("Export to Amibroker succeeded")
                                      : QString(AmiBroker::failureMessage));
    }
    logInHistories("End writing to Amibroker");
}

void StagingWriter::copyToNumberedFile()
{
    const bool easyCharts = m_context.target.format == ExportFormat::EasyCharts;
    logInHistories(easyCharts ? "Writing to EZI" : "Writing to PRN");
    m_context.showDetail("Exporting to PRN...");

    QString prefix = writesHistories(m_context.kind)
                         ? QString("History")
                         : "Quotes" + m_context.services.clock.today().toString(u"yyyyMMdd");
    if (easyCharts)
        prefix.prepend("EZY");
    FolderListing folder(m_context.folder());
    createNumbered(folder, prefix, m_context.target.extension, [&](const QString &path) {
        files::Replacement copy(path);
        copy.writeContentOf(
            m_context.services.folder.file(easyCharts ? QString(advFile) : QString(ami1File)));
        copy.commitAsNew();
    });
}

void StagingWriter::logInHistories(const char *line) const
{
    if (writesHistories(m_context.kind))
        m_context.services.log.writeLog(line);
}

} // namespace tarvello
