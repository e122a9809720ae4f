#include "writers/kbfwriter.h"

#include "core/text.h"

#include <cmath>
#include <map>

namespace tarvello {

namespace {

constexpr qsizetype recordSize = 14;
constexpr int oddMonthFlag = 128;
constexpr int firstYear = 1950; // two digits stand for the century that starts here

char saturated(double value)
{
    return char(uchar(std::clamp(std::floor(value), 0.0, 255.0)));
}

void appendPrice(QByteArray &record, double price)
{
    // The fraction goes to cents first and then to 256ths, as the charting program's own files have it.
    const double whole = std::trunc(price);
    const double cents = std::floor(100 * (price - whole) + 0.5);
    record += saturated(std::fmod(whole, 256));
    record += saturated(whole / 256);
    record += saturated(256 * cents / 100 + 0.5);
}

} // namespace

QByteArray kbfRecord(QDate date, double high, double low, double close, double volume)
{
    QByteArray record;
    record += saturated(date.year() % 100 + date.month() % 2 * oddMonthFlag);
    record += saturated(date.day() * 8 + (date.month() >> 1));
    for (const double price : {high, low, close})
        appendPrice(record, price);
    const double shares = std::nearbyint(volume);
    record += saturated(std::fmod(shares, 65536) / 256);
    record += saturated(shares / 65536);
    record += saturated(std::fmod(shares, 256));
    return record;
}

int kbfRecordDate(QByteArrayView record)
{
    int year = uchar(record[0]);
    const bool oddMonth = year >= oddMonthFlag && year < oddMonthFlag + 100;
    if (oddMonth)
        year -= oddMonthFlag;
    if (year <= 100)
        year += year < firstYear % 100 ? 2000 : 1900;

    const int monthCode = uchar(record[1]) % 8;
    const int day = uchar(record[1]) / 8;
    if (monthCode == 7)
        return year * 100;
    const int month = monthCode == 0 ? 1 : monthCode == 6 ? 12 : 2 * monthCode + oddMonth;
    return year * 10000 + month * 100 + day;
}

QByteArray mergeKbfRecords(QByteArray content, const QByteArrayList &records)
{
    // A broken last record counts when more than half of it is there.
    const auto count = qsizetype(std::nearbyint(double(content.size()) / recordSize));
    content.resize(count * recordSize, '\0');

    std::multimap<int, QByteArrayView> byDate;
    for (qsizetype index = 0; index < count; ++index) {
        const QByteArrayView record = QByteArrayView(content).sliced(index * recordSize, recordSize);
        byDate.emplace_hint(byDate.end(), kbfRecordDate(record), record);
    }
    for (const QByteArray &record : records) {
        const int date = kbfRecordDate(record);
        const auto [first, last] = byDate.equal_range(date);
        if (first == last)
            byDate.emplace_hint(last, date, record);
        else
            std::prev(last)->second = record;
    }

    QByteArray merged;
    merged.reserve(qsizetype(byDate.size()) * recordSize);
    for (const auto &[date, record] : byDate)
        merged += record;
    return merged;
}

KbfWriter::KbfWriter(const WriterContext &context)
    : PerSymbolWriter(context, context.services.settings.kbfByName)
{}

ExportTarget KbfWriter::targetOf(const Settings &settings)
{
    return {.folder = settings.kbfFolder, .extension = ".kbf"};
}

void KbfWriter::write(const Quote &quote)
{
    logQuote(log(), quote);
    const SymbolFile file = fileToWrite({quote.symbol, quote.name});
    const QByteArray record = kbfRecord(quote.date, quote.high, quote.low, quote.close, quote.volume);
    if (!file.exists && startFile(file, record))
        return;

    auto stored = files::File::openForUpdate(folder(), file.nameInFolder);
    const qint64 size = stored.size();
    if (size % recordSize == 0) {
        const QByteArray last = size == 0 ? QByteArray() : stored.read(size - recordSize, recordSize);
        if (last == record)
            return;
        if (last.size() < recordSize || kbfRecordDate(last) < dateNumber(quote.date))
            return stored.append(record);
    }
    files::replace(folder(), file.nameInFolder, mergeKbfRecords(stored.readAll(), {record}));
}

Task<> KbfWriter::writeHistory(History history)
{
    logHistory(log(), history);
    QByteArrayList records;
    for (const HistoryDay &day : std::as_const(history.days)) {
        // An earlier day would read back as one of this century's.
        if (day.date.year() >= firstYear) {
            records += kbfRecord(day.date, leadingNumber(day.high), leadingNumber(day.low),
                                 leadingNumber(day.close), leadingNumber(day.volume));
        } else {
            log().writeLog("Too old for this format: ", day.date);
        }
    }
    if (!records.isEmpty()) {
        rewrite(fileToWrite({history.symbol, history.name}),
                [&records](const QByteArray &content) { return mergeKbfRecords(content, records); });
    }
    co_return;
}

} // namespace tarvello
