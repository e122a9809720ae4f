#pragma once

#include <QByteArray>
#include <QtEndian>

namespace tarvello::xls {

/// Bytes put together field by field, low byte first.
class Fields
{
public:
    Fields &u8(qint64 value) { return add(quint8(value)); }
    Fields &u16(qint64 value) { return add(quint16(value)); }
    Fields &u32(qint64 value) { return add(quint32(value)); }
    Fields &zeros(qsizetype count) { return raw(QByteArray(count, '\0')); }

    Fields &raw(QByteArrayView bytes)
    {
        m_bytes += bytes;
        return *this;
    }

    Fields &utf16(QStringView text)
    {
        for (const QChar c : text)
            u16(c.unicode());
        return *this;
    }

    void reserve(qsizetype size) { m_bytes.reserve(size); }
    const QByteArray &bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    template<typename Number>
    Fields &add(Number value)
    {
        const Number stored = qToLittleEndian(value);
        return raw({reinterpret_cast<const char *>(&stored), sizeof stored});
    }

    QByteArray m_bytes;
};

} // namespace tarvello::xls
