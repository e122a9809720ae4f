#pragma once

#include "platform/httpclient.h"

#include <QString>

namespace tarvello {

/// True when `signature`, the text of a minisign signature file, was made for the content of the file `path`
/// with the key whose public half is `publicKey` (in base64), and its trusted comment says that the signed
/// file was called `signedName`: any file signed with the key would pass otherwise, an old installer or one
/// market's package among them. An empty key verifies nothing.
bool verifySignature(const QString &path, const QByteArray &signature, const QString &publicKey,
                     const QString &signedName);

/// What the user who asked for a download is told when tarvello.ini holds no key.
QString missingKeyMessage();

/// Downloads code. The file `path` is replaced only by a whole download whose signature, at the same address
/// plus ".minisig", verifies for the name that the address ends in; anything else leaves no file behind.
/// Without a key nothing is asked for, and the outcome is NoKey.
Task<HttpAnswer> downloadSignedFile(HttpClient &http, HttpRequest request, QString path, QString publicKey,
                                    std::stop_token stop = {});

} // namespace tarvello
