#pragma once

#include <QByteArrayView>

namespace tarvello::xls {

/// Whether the content of a workbook's record of encryption is that of the key that Excel takes when it is
/// given no password, as it does for a workbook whose structure is protected. Such a file opens without
/// asking for one.
bool isEncryptedWithoutPassword(QByteArrayView encryption);

} // namespace tarvello::xls
