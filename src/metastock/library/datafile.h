#pragma once

#include "metastock/library/interface.h"
#include "platform/files.h"

namespace tarvello::metastock {

/// The bits that say which fields a security's bars have.
namespace fields {
inline constexpr quint8 date = 0x01, high = 0x02, low = 0x04, close = 0x08, volume = 0x10, open = 0x20,
                        openInterest = 0x40, time = 0x80;
inline constexpr quint8 daily = 0x7f;
inline constexpr quint8 intraday = 0xff;
} // namespace fields

/// The bars of one security, Fn.DAT or Fn.MWD. The count in its header is written last, so a write that is
/// cut off leaves the bars as they were.
class DataFile
{
public:
    static constexpr int mostBars = 65'500;

    static DataFile openForReading(const QString &path, quint8 fieldMask);

    /// A file that is missing or empty gets its header.
    static DataFile openForUpdate(const QString &path, quint8 fieldMask);

    /// False only when the header counts no bar, whatever else the file holds. One that cannot be read may.
    static bool holdsBars(const QString &path);

    int count() const { return m_count; }

    /// Only while count() is not 0.
    const Bar &first() const { return m_first; }
    const Bar &last() const { return m_last; }

    QList<Bar> bars() const;

    /// The place of a day's bar, and the bar.
    std::optional<std::pair<int, Bar>> find(int date) const;

    /// Adds bars, each after the stored ones of the same or an earlier moment. They must be in order.
    void insert(const QList<Bar> &bars);

    void replace(int index, const Bar &bar);

private:
    DataFile(files::File file, quint8 fieldMask);

    qint64 offsetOf(qsizetype index) const { return (index + 1) * m_barSize; }
    Bar decode(QByteArrayView bytes) const;
    QByteArray encode(const Bar &bar) const;
    void readEnds();
    void append(const QList<Bar> &bars);
    void rewriteWith(const QList<Bar> &bars);

    files::File m_file;
    quint8 m_fieldMask;
    qsizetype m_barSize;
    qint64 m_size = 0;
    int m_count = 0;
    Bar m_first;
    Bar m_last;
};

} // namespace tarvello::metastock
