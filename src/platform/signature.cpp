#include "platform/signature.h"

#include "platform/error.h"
#include "platform/files.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>

#include <sodium.h>

#include <algorithm>

namespace tarvello {

namespace {

// A key and a signature both start with two letters for the algorithm and the key's id.
constexpr qsizetype algorithmSize = 2;
constexpr qsizetype keyIdSize = 8;
constexpr qsizetype prefixSize = algorithmSize + keyIdSize;
constexpr QByteArrayView trustedCommentLabel = "trusted comment: ";

const uchar *bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const uchar *>(bytes.data());
}

QByteArray hashOf(const files::File &file)
{
    constexpr qint64 blockSize = 1 << 20;
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, hash.size());
    for (qint64 offset = 0, size = file.size(); offset < size; offset += blockSize) {
        const QByteArray block = file.read(offset, std::min(blockSize, size - offset));
        crypto_generichash_update(&state, bytesOf(block), block.size());
    }
    crypto_generichash_final(&state, reinterpret_cast<uchar *>(hash.data()), hash.size());
    return hash;
}

/// minisign writes "timestamp:<seconds>\tfile:<name>\thashed" unless told otherwise; a release is signed
/// with "\tversion:<version>" beside the name. The value of the one field called `label`, or null.
QString fieldOf(QByteArrayView trustedComment, QByteArrayView label)
{
    const QByteArray start = label.toByteArray() + ':';
    QByteArrayList values;
    for (const QByteArray &field : trustedComment.toByteArray().split('\t')) {
        if (field.startsWith(start))
            values += field.sliced(start.size());
    }
    // Two of a kind say nothing for certain.
    return values.size() == 1 ? QString::fromUtf8(values.first()) : QString();
}

bool isSigned(QByteArrayView message, QByteArrayView signature, QByteArrayView key)
{
    return signature.size() == crypto_sign_BYTES
           && crypto_sign_verify_detached(bytesOf(signature), bytesOf(message), message.size(), bytesOf(key))
                  == 0;
}

} // namespace

QString missingKeyMessage()
{
    return "No key is set to check downloaded code with.\n"
           "Fill in the line \"public_key\" under [updates] in tarvello.ini.";
}

bool verifySignature(const QString &path, const QByteArray &signature, const QString &publicKey,
                     const SignedAs &expected)
{
    // The lines: a free comment, the file's signature, the trusted comment, the signature of those two.
    const QByteArrayList lines = QByteArray(signature).replace("\r\n", "\n").split('\n');
    const QByteArray key = QByteArray::fromBase64(publicKey.toLatin1());
    if (sodium_init() < 0 || lines.size() < 4 || !lines[2].startsWith(trustedCommentLabel)
        || key.size() != prefixSize + crypto_sign_PUBLICKEYBYTES || !key.startsWith("Ed"))
        return false;

    const QByteArray signatureLine = QByteArray::fromBase64(lines[1]);
    const bool signsHash = signatureLine.startsWith("ED");
    if ((!signsHash && !signatureLine.startsWith("Ed"))
        || signatureLine.mid(algorithmSize, keyIdSize) != key.mid(algorithmSize, keyIdSize))
        return false;

    const QByteArray trustedComment = lines[2].sliced(trustedCommentLabel.size());
    if (expected.name.isEmpty() || fieldOf(trustedComment, "file") != expected.name)
        return false;
    try {
        const auto file = files::File::openForReading(path);
        const QByteArray fileSignature = signatureLine.sliced(prefixSize);
        const QByteArray verifyingKey = key.sliced(prefixSize);
        if (!isSigned(signsHash ? hashOf(file) : file.readAll(), fileSignature, verifyingKey)
            || !isSigned(fileSignature + trustedComment, QByteArray::fromBase64(lines[3]), verifyingKey))
            return false;
    } catch (const Error &) {
        return false;
    }
    return !expected.acceptsVersion || expected.acceptsVersion(fieldOf(trustedComment, "version"), path);
}

Task<HttpAnswer> downloadSignedFile(HttpClient &http, HttpRequest request, QString path, QString publicKey,
                                    VersionTest acceptsVersion, std::stop_token stop)
{
    const auto failure = [](const QString &description) {
        return HttpAnswer{.outcome = HttpAnswer::Outcome::Failed, .description = description};
    };
    if (publicKey.isEmpty() && http.hosts().isSet(request.address.host))
        co_return HttpAnswer{.outcome = HttpAnswer::Outcome::NoKey, .description = missingKeyMessage()};

    const QString unverified = path + ".unverified";
    const auto cleanUp = qScopeGuard([&unverified] { QFile::remove(unverified); });
    const HttpAnswer download = co_await http.downloadToFile(request, unverified, stop);
    if (!download.ok())
        co_return download;

    // The file that was asked for, without the query.
    const QString signedName = QUrl(request.address.path).fileName();
    request.address.path += ".minisig";
    request.progress = nullptr;
    const HttpAnswer signature = co_await http.get(request, stop);
    if (!signature.ok())
        co_return signature;
    if (!verifySignature(unverified, signature.body, publicKey, {signedName, acceptsVersion}))
        co_return failure("The download's signature is not valid");

    try {
        files::renameOver(unverified, path);
    } catch (const Error &error) {
        co_return failure(error.description());
    }
    co_return download;
}

} // namespace tarvello
