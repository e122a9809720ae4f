#include "writers/recordfilewriter.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "writers/filenames.h"

namespace tarvello {

Task<> RecordFileWriter::open()
{
    // A historical run makes its file only once it has something to put in it.
    if (m_context.kind != RunKind::Historical)
        file();
    co_return;
}

void RecordFileWriter::write(const Quote &quote)
{
    gather({quote.symbol, quote.name}, HistoryDay::of(quote));
}

Task<> RecordFileWriter::writeHistory(History history)
{
    const bool isPackage = m_context.kind == RunKind::Package;
    const LineLabels labels(history.symbol, isPackage ? QString() : history.name);
    for (const HistoryDay &day : std::as_const(history.days))
        gather(labels, isPackage ? day : withFourDecimals(day));
    co_return;
}

void RecordFileWriter::gather(const LineLabels &labels, const HistoryDay &day)
{
    m_gathered += (isVision() ? visionRecord(labels, day) : vikingenRecord(labels, day)) + crlf;

    // A download of histories logs each day, where the other runs log each batch.
    if (m_context.kind == RunKind::Historical) {
        for (const char *step : {"Writing to ", "End writing to "})
            m_context.services.log.writeLog(step, isVision() ? "Vision2000" : "Vikingen");
    }
}

void RecordFileWriter::commit()
{
    const QByteArray records = std::exchange(m_gathered, {});
    files::File::openForUpdate(file()).append(records);
}

QString RecordFileWriter::namePrefix() const
{
    if (writesHistories(m_context.kind))
        return isVision() ? QString("history") : QString("H");
    const QDate today = m_context.services.clock.today();
    return isVision() ? "quotes" + today.toString(u"yyyyMMdd") : "C" + today.toString(u"MMdd");
}

QString RecordFileWriter::file()
{
    QString &shared = m_context.files.sharedFile(m_context.target.format, m_context.folder());
    if (shared.isEmpty()) {
        FolderListing folder(m_context.folder());
        shared =
            createNumbered(folder, namePrefix(), isVision() ? ".vsn" : ".txt", [this](const QString &path) {
                files::create(path, QByteArray(isVision() ? visionHeader : vikingenHeader) + crlf);
            });
    }
    return shared;
}

} // namespace tarvello
