#pragma once

#include <QStringList>

namespace tarvello::standin {

class SigningKey;
class StandInService;

/// The packages end two weeks before the last trading day.
inline constexpr int packageAge = 14;

/// What Easy Configuration fetches: the folder file, and in that folder the market files, the date file and
/// the history packages, signed with `key`. They hold whole histories, or only the last `dayLimit` calendar
/// days.
void addPackageEndpoints(StandInService &service, const SigningKey &key, int dayLimit = 100'000);

/// The symbols of the market whose files have this name.
QStringList packageSymbols(const QString &market);

} // namespace tarvello::standin
