#include "metastock/library/values.h"

#include "metastock/library/interface.h"
#include "platform/codepage.h"

#include <bit>
#include <cmath>

namespace tarvello::metastock {

namespace {

constexpr quint32 fractionMask = 0x7f'ffff;
constexpr quint32 mbfSign = 0x80'0000;
constexpr int shortDateBase = 1900'00'00;

} // namespace

quint32 toMbf(float value)
{
    if (!(std::abs(value) < 0x1p127f))
        throw Error(IllegalValue, QString("MetaStock cannot store the number %1").arg(value));
    const auto bits = std::bit_cast<quint32>(value);
    const quint32 exponent = (bits >> 23) & 0xff;
    return exponent == 0 ? 0 : (exponent + 2) << 24 | (value < 0 ? mbfSign : 0) | (bits & fractionMask);
}

float fromMbf(quint32 bits)
{
    const int exponent = int(bits >> 24);
    if (exponent == 0)
        return 0;
    const float size = std::ldexp(float((1 << 23) + (bits & fractionMask)), exponent - 152);
    return bits & mbfSign ? -size : size;
}

float shortDate(int date)
{
    return float(date - shortDateBase);
}

int longDate(float date)
{
    return wholeNumber(date) + shortDateBase;
}

int wholeNumber(float value)
{
    return std::abs(value) < 1e9f ? int(value) : 0;
}

QString TextField::read(QByteArrayView record) const
{
    QByteArrayView text = record.sliced(offset, size);
    text.truncate(std::ranges::find(text, '\0') - text.begin());
    while (text.endsWith(' '))
        text.chop(1);
    return fromWindows1252(text);
}

void TextField::write(QByteArray &record, const QString &text) const
{
    QByteArray bytes = toWindows1252(text).left(size);
    while (bytes.endsWith(' '))
        bytes.chop(1);
    record.replace(offset, size, bytes.leftJustified(size, padding));
}

Error inUseError(const QString &path)
{
    return {InUse, path + " is in use by another program"};
}

} // namespace tarvello::metastock
