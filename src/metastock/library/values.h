#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

/// Numbers, dates and texts as they stand in the files.
namespace tarvello::metastock {

/// A little-endian integer or IEEE float.
template<typename T>
T valueAt(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.sliced(offset, sizeof(T)).data());
}

template<typename T>
void putValue(QByteArray &bytes, qsizetype offset, std::type_identity_t<T> value)
{
    Q_ASSERT(offset + qsizetype(sizeof(T)) <= bytes.size());
    qToLittleEndian<T>(value, bytes.data() + offset);
}

/// Microsoft Binary Format, the float of the data files. Throws Error for a value that it cannot hold.
quint32 toMbf(float value);
float fromMbf(quint32 bits);

/// YYYYMMDD less 19000000, which a float holds exactly.
float shortDate(int date);
int longDate(float date);

/// A float that should hold a whole number; 0 when it is junk.
int wholeNumber(float value);

struct TextField
{
    qsizetype offset;
    qsizetype size;
    char padding = '\0';

    QString read(QByteArrayView record) const;

    /// Cuts a text that is too long.
    void write(QByteArray &record, const QString &text) const;
};

Error inUseError(const QString &path);

} // namespace tarvello::metastock
