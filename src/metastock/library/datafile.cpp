#include "metastock/library/datafile.h"

#include "metastock/library/values.h"

#include <QDate>
#include <QFile>

#include <bit>

namespace tarvello::metastock {

namespace {

constexpr qsizetype fieldSize = 4;
constexpr qsizetype countOffset = 2; // the count includes the header
constexpr quint8 storedOrder[] = {fields::date, fields::time,  fields::open,   fields::high,
                                  fields::low,  fields::close, fields::volume, fields::openInterest};

bool isEarlier(const Bar &one, const Bar &other)
{
    return std::tie(one.date, one.time) < std::tie(other.date, other.time);
}

void checkMoment(const Bar &bar)
{
    if (bar.date < firstStorableDate || longDate(shortDate(bar.date)) != bar.date
        || !QDate::isValid(bar.date / 10000, bar.date / 100 % 100, bar.date % 100) || bar.time < 0
        || bar.time > 99'99'99) {
        throw Error(
            IllegalValue,
            QString("MetaStock cannot store the date %1 with the time %2").arg(bar.date).arg(bar.time));
    }
}

QByteArray countBytes(qsizetype barCount)
{
    QByteArray bytes(sizeof(quint16), '\0');
    putValue<quint16>(bytes, 0, barCount + 1);
    return bytes;
}

} // namespace

DataFile DataFile::openForReading(const QString &path, quint8 fieldMask)
{
    return {files::File::openForReading(path), fieldMask};
}

DataFile DataFile::openForUpdate(const QString &path, quint8 fieldMask)
{
    std::optional<files::File> file = files::File::tryLock(path);
    if (!file)
        throw inUseError(path);
    DataFile data(std::move(*file), fieldMask);
    if (data.m_size == 0) {
        data.m_file.append(QByteArray(data.m_barSize, '\0').replace(countOffset, 2, countBytes(0)));
        data.m_size = data.m_barSize;
    }
    return data;
}

bool DataFile::holdsBars(const QString &path)
{
    try {
        // The count is written after the bars, so what lies beyond it was cut off before it was stored.
        const QByteArray head = files::File::openForReading(path).read(0, countOffset + 2);
        return head.size() == countOffset + 2 && valueAt<quint16>(head, countOffset) > 1;
    } catch (const Error &) {
        return true;
    }
}

DataFile::DataFile(files::File file, quint8 fieldMask)
    : m_file(std::move(file))
    , m_fieldMask(fieldMask)
    , m_barSize(fieldSize * std::popcount(fieldMask))
{
    readEnds();
}

void DataFile::readEnds()
{
    m_size = m_file.size();
    if (m_size == 0)
        return;
    const QByteArray head = m_file.read(0, offsetOf(1));
    m_count = head.size() < m_barSize ? -1 : valueAt<quint16>(head, countOffset) - 1;
    if (m_count < 0 || m_size < offsetOf(m_count))
        throw Error(DamagedData, QString("The MetaStock data file %1 is damaged").arg(m_file.path()));
    if (m_count == 0)
        return;
    m_first = decode(QByteArrayView(head).sliced(m_barSize));
    m_last = decode(m_file.read(offsetOf(m_count - 1), m_barSize));
}

Bar DataFile::decode(QByteArrayView bytes) const
{
    if (bytes.size() < m_barSize)
        throw Error(DamagedData, QString("%1 was cut short while it was read").arg(m_file.path()));
    float values[std::size(storedOrder)] = {};
    for (qsizetype field = 0, offset = 0; field < std::ssize(storedOrder); ++field) {
        if (m_fieldMask & storedOrder[field])
            values[field] = fromMbf(valueAt<quint32>(bytes, std::exchange(offset, offset + fieldSize)));
    }
    const auto [date, time, open, high, low, close, volume, openInterest] = values;
    return {longDate(date), wholeNumber(time), open, high, low, close, volume, openInterest};
}

QByteArray DataFile::encode(const Bar &bar) const
{
    checkMoment(bar);
    const float values[] = {shortDate(bar.date), float(bar.time), bar.open,        bar.high, bar.low,
                            bar.close,           bar.volume,      bar.openInterest};
    QByteArray bytes(m_barSize, '\0');
    for (qsizetype field = 0, offset = 0; field < std::ssize(storedOrder); ++field) {
        if (m_fieldMask & storedOrder[field])
            putValue<quint32>(bytes, std::exchange(offset, offset + fieldSize), toMbf(values[field]));
    }
    return bytes;
}

QList<Bar> DataFile::bars() const
{
    const QByteArray bytes = m_file.read(offsetOf(0), m_count * m_barSize);
    QList<Bar> result;
    result.reserve(m_count);
    for (qsizetype offset = 0; offset < bytes.size(); offset += m_barSize)
        result += decode(QByteArrayView(bytes).sliced(offset));
    return result;
}

std::optional<std::pair<int, Bar>> DataFile::find(int date) const
{
    if (m_count > 0 && m_last.date == date)
        return std::pair(m_count - 1, m_last);
    // Not a binary search: other programs leave bars out of order.
    const QList<Bar> all = bars();
    const auto found = std::ranges::find(all, date, &Bar::date);
    if (found == all.end())
        return std::nullopt;
    return std::pair(int(found - all.begin()), *found);
}

void DataFile::insert(const QList<Bar> &bars)
{
    if (bars.isEmpty())
        return;
    if (m_count + bars.size() > mostBars) {
        throw Error(SecurityFull, QString("%1 is full: a MetaStock security holds at most %2 records")
                                      .arg(m_file.path(), QString::number(mostBars)));
    }
    if (m_count == 0 || !isEarlier(bars.first(), m_last))
        append(bars);
    else
        rewriteWith(bars);
}

void DataFile::append(const QList<Bar> &bars)
{
    QByteArray bytes;
    for (const Bar &bar : bars)
        bytes += encode(bar);
    try {
        if (m_size == offsetOf(m_count))
            m_file.append(bytes);
        else
            m_file.writeAt(offsetOf(m_count), bytes);
        m_file.writeAt(countOffset, countBytes(m_count + bars.size()));
    } catch (const Error &) {
        // Some readers go by the size, and would find bars that the count does not have.
        QFile::resize(m_file.path(), m_size);
        throw;
    }

    if (m_count == 0)
        m_first = bars.first();
    m_last = bars.last();
    m_count += int(bars.size());
    m_size = std::max(m_size, offsetOf(m_count));
}

void DataFile::rewriteWith(const QList<Bar> &bars)
{
    const QByteArray stored = m_file.read(0, m_size);
    if (stored.size() < m_size)
        throw inUseError(m_file.path());

    QByteArray merged = stored.first(m_barSize).replace(countOffset, 2, countBytes(m_count + bars.size()));
    auto next = bars.begin();
    for (int index = 0; index < m_count; ++index) {
        const auto record = QByteArrayView(stored).sliced(offsetOf(index), m_barSize);
        for (const Bar bar = decode(record); next != bars.end() && isEarlier(*next, bar); ++next)
            merged += encode(*next);
        merged.append(record);
    }
    for (; next != bars.end(); ++next)
        merged += encode(*next);
    merged += stored.sliced(offsetOf(m_count));

    files::replace(m_file.path(), merged);
    m_file = files::File::openForUpdate(m_file.path());
    readEnds();
}

void DataFile::replace(int index, const Bar &bar)
{
    m_file.writeAt(offsetOf(index), encode(bar));
    if (index == 0)
        m_first = bar;
    if (index == m_count - 1)
        m_last = bar;
}

} // namespace tarvello::metastock
