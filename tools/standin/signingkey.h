#pragma once

#include <QByteArray>
#include <QString>

namespace tarvello::standin {

/// A minisign key pair, for the code that the stand-in service hands out.
class SigningKey
{
public:
    static SigningKey generate();

    /// From what secret() gave.
    explicit SigningKey(QByteArray secret);
    const QByteArray &secret() const { return m_seed; }

    /// As it stands in tarvello.ini.
    QString publicKey() const;

    /// The text of the signature file for `content`, signed as minisign signs a file called `fileName`, with
    /// the release's `version` beside the name unless it is empty.
    QByteArray sign(const QByteArray &content, const QString &fileName, const QString &version = {}) const;

private:
    QByteArray keyId() const { return m_verifyingKey.first(8); }
    QByteArray signatureOf(const QByteArray &message) const;

    QByteArray m_seed;
    QByteArray m_verifyingKey;
    QByteArray m_signingKey;
};

} // namespace tarvello::standin
