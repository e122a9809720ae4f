#include "platform/codepage.h"

namespace tarvello {

namespace {

// The code page is Latin-1 but for these 32 bytes.
constexpr uchar firstSpecial = 0x80;
constexpr QStringView specials = u"€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8dŽ\x8f\x90‘’“”•–—˜™š›œ\x9džŸ";
static_assert(specials.size() == 32);

constexpr bool isSpecial(char16_t code)
{
    return code >= firstSpecial && code < firstSpecial + specials.size();
}

QChar decode(char byte)
{
    const auto code = uchar(byte);
    return isSpecial(code) ? specials[code - firstSpecial] : QChar(code);
}

char encode(QChar character)
{
    if (character.unicode() <= 0xff && !isSpecial(character.unicode()))
        return character.toLatin1();
    const qsizetype index = specials.indexOf(character);
    return index < 0 ? '?' : char(firstSpecial + index);
}

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    std::ranges::transform(bytes, text.begin(), decode);
    return text;
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    std::ranges::transform(text, bytes.begin(), encode);
    return bytes;
}

} // namespace tarvello
