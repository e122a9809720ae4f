#pragma once

#include "platform/httpclient.h"

#include <QString>

#include <functional>

namespace tarvello {

/// Judges the release that a signature's trusted comment names ("version:1.5"; empty when it names none)
/// for the file whose signature has verified.
using VersionTest = std::function<bool(const QString &signedVersion, const QString &path)>;

/// What a signature must say of the file that it was made for.
struct SignedAs
{
    /// The name that the trusted comment gives the file ("file:setuppro.exe"): any file signed with the key
    /// would pass otherwise, another market's package among them.
    QString name;

    /// For code that comes in releases, so that a genuine older release is no longer taken. Empty: the
    /// file has no release of its own.
    VersionTest acceptsVersion = {};
};

/// True when `signature`, the text of a minisign signature file, was made for the content of the file `path`
/// with the key whose public half is `publicKey` (in base64), and its trusted comment says what `expected`
/// asks. An empty key verifies nothing.
bool verifySignature(const QString &path, const QByteArray &signature, const QString &publicKey,
                     const SignedAs &expected);

/// What the user who asked for a download is told when tarvello.ini holds no key.
QString missingKeyMessage();

/// Downloads code. The file `path` is replaced only by a whole download whose signature, at the same address
/// plus ".minisig", verifies for the name that the address ends in and for a version that `acceptsVersion`
/// takes; anything else leaves no file behind. Without a key nothing is asked for, and the outcome is NoKey.
Task<HttpAnswer> downloadSignedFile(HttpClient &http, HttpRequest request, QString path, QString publicKey,
                                    VersionTest acceptsVersion, std::stop_token stop = {});

} // namespace tarvello
