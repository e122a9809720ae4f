#include "writers/xls/encryption.h"

#include <QCryptographicHash>
#include <QString>
#include <QtEndian>

#include <array>
#include <numeric>

namespace tarvello::xls {

namespace {

/// The password that Excel encrypts with when the user gave none. It guards nothing: every reader knows it.
constexpr QStringView builtInPassword = u"VelvetSweatshop";

constexpr qsizetype saltSize = 16;
constexpr qsizetype verifierSize = 16;

QByteArray rc4(QByteArrayView key, QByteArrayView data)
{
    std::array<quint8, 256> state{};
    std::iota(state.begin(), state.end(), 0);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + quint8(key[i % key.size()])) % 256;
        std::swap(state[i], state[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + state[i]) % 256;
        std::swap(state[i], state[j]);
        out[n] = char(quint8(data[n]) ^ state[(state[i] + state[j]) % 256]);
    }
    return out;
}

QByteArray hashOf(QCryptographicHash::Algorithm algorithm, QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, algorithm);
}

QByteArray password()
{
    QByteArray bytes;
    for (const QChar c : builtInPassword)
        bytes += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
    return bytes;
}

QByteArray number(quint32 value)
{
    QByteArray bytes(sizeof value, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

/// The key opens the verifier and its hash, which are sealed one after the other.
bool opens(QCryptographicHash::Algorithm algorithm, QByteArrayView key, QByteArrayView sealed)
{
    const QByteArray plain = rc4(key, sealed);
    return hashOf(algorithm, plain.first(verifierSize)) == plain.sliced(verifierSize);
}

/// RC4 with MD5, salt and verifier after the version
bool opensPlain(QByteArrayView info)
{
    if (info.size() < saltSize + 2 * verifierSize)
        return false;
    const QByteArrayView salt = info.first(saltSize);
    const QByteArray start = hashOf(QCryptographicHash::Md5, password()).first(5) + salt.toByteArray();
    const QByteArray base = hashOf(QCryptographicHash::Md5, start.repeated(16)).first(5);
    return opens(QCryptographicHash::Md5, hashOf(QCryptographicHash::Md5, base + number(0)),
                 info.sliced(saltSize, 2 * verifierSize));
}

/// RC4 through the system's cryptography, with SHA-1: flags, a header of its own size, then the verifier
bool opensThroughCryptography(QByteArrayView info)
{
    constexpr qsizetype keySizeAt = 16, sha1Size = 20;
    if (info.size() < 8)
        return false;
    const qsizetype header = 8;
    const qsizetype verifier = header + qFromLittleEndian<quint32>(info.data() + 4);
    if (verifier < header + keySizeAt + 4
        || info.size() < verifier + 4 + saltSize + verifierSize + 4 + sha1Size
        || qFromLittleEndian<quint32>(info.data() + verifier) != saltSize)
        return false;
    const quint32 keyBits = qFromLittleEndian<quint32>(info.data() + header + keySizeAt);
    const qsizetype keySize = keyBits == 0 ? 5 : keyBits / 8;
    if (keySize < 5 || keySize > 16)
        return false;

    const QByteArrayView salt = info.sliced(verifier + 4, saltSize);
    const QByteArray start = hashOf(QCryptographicHash::Sha1, salt.toByteArray() + password());
    QByteArray key = hashOf(QCryptographicHash::Sha1, start + number(0)).first(keySize);
    if (keySize == 5)
        key += QByteArray(11, '\0'); // 40 bits are given as 128
    const QByteArrayView sealed = info.sliced(verifier + 4 + saltSize);
    return opens(QCryptographicHash::Sha1, key,
                 sealed.first(verifierSize).toByteArray()
                     + sealed.sliced(verifierSize + 4, sha1Size).toByteArray());
}

} // namespace

bool isEncryptedWithoutPassword(QByteArrayView encryption)
{
    constexpr int rc4Method = 1;
    if (encryption.size() < 6 || qFromLittleEndian<quint16>(encryption.data()) != rc4Method)
        return false;
    const quint16 major = qFromLittleEndian<quint16>(encryption.data() + 2);
    const quint16 minor = qFromLittleEndian<quint16>(encryption.data() + 4);
    const QByteArrayView info = encryption.sliced(6);
    if (major == 1 && minor == 1)
        return opensPlain(info);
    return major >= 2 && major <= 4 && minor == 2 && opensThroughCryptography(info);
}

} // namespace tarvello::xls
