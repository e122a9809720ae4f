#include "writers/textfilewriter.h"

#include "core/text.h"
#include "platform/codepage.h"

namespace tarvello {

namespace {

bool namesFilesByName(const Settings &settings, TextLayout layout)
{
    if (layout == TextLayout::StockguruPrn)
        return settings.prnByName;
    return layout == TextLayout::Ascii ? settings.asciiByName : settings.getByName;
}

} // namespace

TextFileWriter::TextFileWriter(const WriterContext &context, TextLayout layout)
    : PerSymbolWriter(context, namesFilesByName(context.services.settings, layout))
    , m_merge{layout, today()}
{}

void TextFileWriter::write(const Quote &quote)
{
    logQuote(log(), quote);
    const SymbolFile file = fileToWrite({quote.symbol, quote.name});
    const DatedLine day{dateNumber(quote.date),
                        textLine(m_merge.layout, toWindows1252(file.stem), HistoryDay::of(quote))};
    if (!file.exists && startFile(file, day.text + crlf))
        return;

    // The daily case, a day after the last one, costs the same however long the file is.
    std::optional<files::File> stored;
    Tail tail;
    onStoredFile(file, [&] {
        tail = readTail(stored.emplace(files::File::openForUpdate(folder(), file.nameInFolder)));
    });
    if (!tail.lastDay || tail.lastDay->date < day.date)
        return stored->append((tail.endsLine ? "" : crlf) + day.text + crlf);

    if (tail.lastDay->text != day.text)
        onStoredFile(file, [&] {
            files::replace(folder(), file.nameInFolder, m_merge.withDay(stored->readAll(), day));
        });
}

Task<> TextFileWriter::writeHistory(History history)
{
    logHistory(log(), history);
    const SymbolFile file = fileToWrite({history.symbol, history.name});
    const QByteArray stem = toWindows1252(file.stem);
    // The lines share one buffer, which the days refer to once it is full: a history has thousands of lines,
    // and an allocation for each cost more than the rest of the writing.
    QByteArray lines;
    lines.reserve(history.days.size() * (stem.size() + 48));
    std::vector<std::pair<int, qsizetype>> lineEnds;
    lineEnds.reserve(history.days.size());
    for (const HistoryDay &day : std::as_const(history.days)) {
        const qsizetype start = lines.size();
        appendTextLine(lines, m_merge.layout, stem, day);
        const int date = dateNumber(day.date);
        const QByteArrayView line = QByteArrayView(lines).sliced(start);
        // With two digits for the year, a day of a century ago would read back as one of these years'.
        const bool readsBack = m_merge.layout == TextLayout::Ascii || m_merge.dateOf(line) == date;
        log().writeLog(readsBack ? "" : "Too old for this format: ", line);
        if (readsBack)
            lineEnds.emplace_back(date, lines.size());
        else
            lines.truncate(start);
    }
    std::vector<DatedLine> days;
    days.reserve(lineEnds.size());
    for (qsizetype start = 0; const auto [date, end] : lineEnds) {
        days.push_back({date, QByteArray::fromRawData(lines.constData() + start, end - start)});
        start = end;
    }

    rewrite(file, [&](const QByteArray &content) {
        const std::optional<QByteArray> merged = m_merge.withHistory(content, days);
        if (!merged)
            throw Error(Error::BadFileFormat,
                        QString("The file %1 has a line that cannot be read").arg(file.path));
        log().writeLog(*merged);
        return *merged;
    });
    co_return;
}

QDate TextFileWriter::lastStoredDate(const NamedSymbol &symbol)
{
    const SymbolFile file = fileOf(symbol);
    const Tail tail =
        file.exists ? readTail(files::File::openForReading(folder(), file.nameInFolder)) : Tail();
    return tail.lastDay ? dateFromNumber(tail.lastDay->date) : QDate();
}

TextFileWriter::Tail TextFileWriter::readTail(const files::File &file) const
{
    const qint64 size = file.size();
    for (qint64 length = 256;; length *= 8) {
        const bool isWhole = length >= size;
        const QByteArray bytes = isWhole ? file.read(0, size) : file.read(size - length, length);
        // What stands before the first line end may be half a line.
        const qsizetype firstLine = isWhole ? 0 : bytes.indexOf('\n') + 1;
        const bool hasLines = isWhole || firstLine > 0;
        Tail tail{hasLines ? m_merge.lastDatedLine(QByteArrayView(bytes).sliced(firstLine)) : std::nullopt,
                  bytes.endsWith('\n')};
        if (tail.lastDay || isWhole)
            return tail;
    }
}

void TextFileWriter::onStoredFile(const SymbolFile &file, const std::function<void()> &step) const
{
    try {
        step();
    } catch (const Error &error) {
        log().writeLog("Error: ", error.description());
        // What stood in the way is told as it is: a full or read-only disk, or a link that is not followed.
        if (error.isObstacle())
            throw;
        throw Error(error.number(), QString("The file %1 is corrupt").arg(file.path));
    }
}

} // namespace tarvello
