#pragma once

#include <QByteArray>
#include <QString>

namespace tarvello {

/// The line end of every text file that the program writes.
inline constexpr char crlf[] = "\r\n";

/// Windows-1252, the code page of the quote services' answers and of every exported text.
QString fromWindows1252(QByteArrayView bytes);

/// A character that the code page lacks becomes "?".
QByteArray toWindows1252(QStringView text);

} // namespace tarvello
