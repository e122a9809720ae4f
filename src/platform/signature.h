#pragma once

#include "platform/httpclient.h"

#include <QString>

namespace tarvello {

/// True when `signature`, the text of a minisign signature file, was made for the content of the file `path`
/// with the key whose public half is `publicKey` (in base64). An empty key verifies nothing.
bool verifySignature(const QString &path, const QByteArray &signature, const QString &publicKey);

/// Downloads code. The file `path` is replaced only by a whole download whose signature, at the same address
/// plus ".minisig", verifies; anything else leaves no file behind.
Task<HttpAnswer> downloadSignedFile(HttpClient &http, HttpRequest request, QString path, QString publicKey,
                                    std::stop_token stop = {});

} // namespace tarvello
