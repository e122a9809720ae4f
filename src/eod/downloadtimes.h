#pragma once

#include "core/liststore.h"

#include <QDateTime>

/// When a scheduled list is downloaded. All times are local, and a list is due once its time has passed.
namespace tarvello {

enum class FirstDay { Today, Tomorrow };

/// For a scheduler that is started at `now`. Today's start time counts until the stop time has passed.
QDateTime firstDownload(const Schedule &schedule, FirstDay firstDay, const QDateTime &now);

/// After the run that was due at `due` has ended at `now`.
QDateTime nextDownload(const Schedule &schedule, const QDateTime &due, const QDateTime &now);

/// `due` itself, unless it was missed for so long that `now` lies in the weekend or in an interval list's
/// pause; then the start time that follows.
QDateTime postponedDownload(const Schedule &schedule, const QDateTime &due, const QDateTime &now);

} // namespace tarvello
