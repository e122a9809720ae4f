#pragma once

#include <QByteArrayList>
#include <QString>

namespace tarvello::xls {

/// A compound file (version 3) that holds one stream, given in pieces. A short stream is filled up with zeros
/// to 4096 bytes, below which it would need an allocation table of its own.
QByteArray compoundFile(QStringView streamName, const QByteArrayList &pieces);

} // namespace tarvello::xls
