#pragma once

#include <QByteArray>
#include <QDate>

namespace tarvello::standin {

class StandInService;

/// The public service's table of a symbol's trading days between two dates, the newest first.
QByteArray publicHistoryTable(const QString &code, QDate first, QDate last);

/// Histories and their first dates, from the public service and the maker's server.
void addHistoryEndpoints(StandInService &service);

} // namespace tarvello::standin
