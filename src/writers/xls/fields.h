#pragma once

#include "platform/error.h"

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

/// What a file that is read as a workbook, and cannot be taken, fails with. The text completes
/// "Cannot read FILE: ", and says what was found.
[[noreturn]] inline void throwUnreadable(const QString &why)
{
    throw Error(Error::BadFileFormat, why);
}

/// What a file that is no workbook of Excel 97-2003 at all fails with
[[noreturn]] inline void throwNotAWorkbook()
{
    throwUnreadable("it is not an Excel 97-2003 workbook");
}

/// What a file fails with whose bytes contradict the format that it begins in. The finding names the stream,
/// record or sector, and what is wrong with it.
[[noreturn]] inline void throwDamaged(const QString &finding)
{
    throwUnreadable("it is damaged: " + finding);
}

/// A field of bytes that came from outside, which may end too soon: only what has begun as a workbook is read
/// so far.
template<typename Number>
Number fieldAt(QByteArrayView bytes, qsizetype offset)
{
    if (offset < 0 || offset > bytes.size() - qsizetype(sizeof(Number)))
        throwDamaged(
            QStringLiteral("a field of %1 bytes at %2 runs past the end of the %3 bytes that hold it")
                .arg(sizeof(Number))
                .arg(offset)
                .arg(bytes.size()));
    return qFromLittleEndian<Number>(bytes.data() + offset);
}

inline quint8 u8At(QByteArrayView bytes, qsizetype offset)
{
    return fieldAt<quint8>(bytes, offset);
}
inline quint16 u16At(QByteArrayView bytes, qsizetype offset)
{
    return fieldAt<quint16>(bytes, offset);
}
inline quint32 u32At(QByteArrayView bytes, qsizetype offset)
{
    return fieldAt<quint32>(bytes, offset);
}

} // namespace tarvello::xls
