#include "standin/signingkey.h"

#include "platform/error.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <sodium.h>

namespace tarvello::standin {

namespace {

uchar *bytesOf(QByteArray &bytes)
{
    return reinterpret_cast<uchar *>(bytes.data());
}

} // namespace

SigningKey SigningKey::generate()
{
    QByteArray seed(crypto_sign_SEEDBYTES, 0);
    randombytes_buf(seed.data(), seed.size());
    return SigningKey(seed);
}

SigningKey::SigningKey(QByteArray secret)
    : m_seed(std::move(secret))
    , m_verifyingKey(crypto_sign_PUBLICKEYBYTES, 0)
    , m_signingKey(crypto_sign_SECRETKEYBYTES, 0)
{
    if (sodium_init() < 0 || m_seed.size() != crypto_sign_SEEDBYTES)
        throw Error(Error::BadFileFormat, "Not a signing key");
    crypto_sign_seed_keypair(bytesOf(m_verifyingKey), bytesOf(m_signingKey), bytesOf(m_seed));
}

QString SigningKey::publicKey() const
{
    return QString::fromLatin1(("Ed" + keyId() + m_verifyingKey).toBase64());
}

QByteArray SigningKey::sign(const QByteArray &content, const QString &fileName, const QString &version) const
{
    const QByteArray release = version.isEmpty() ? QByteArray() : "\tversion:" + version.toUtf8();
    const QByteArray comment = "timestamp:" + QByteArray::number(QDateTime::currentSecsSinceEpoch())
                               + "\tfile:" + fileName.toUtf8() + release + "\thashed";
    const QByteArray signature =
        signatureOf(QCryptographicHash::hash(content, QCryptographicHash::Blake2b_512));
    return "untrusted comment: signature from the stand-in service\n"
           + ("ED" + keyId() + signature).toBase64() + "\ntrusted comment: " + comment + '\n'
           + signatureOf(signature + comment).toBase64() + '\n';
}

QByteArray SigningKey::signatureOf(const QByteArray &message) const
{
    QByteArray signature(crypto_sign_BYTES, 0);
    crypto_sign_detached(bytesOf(signature), nullptr, reinterpret_cast<const uchar *>(message.constData()),
                         message.size(), reinterpret_cast<const uchar *>(m_signingKey.constData()));
    return signature;
}

} // namespace tarvello::standin
