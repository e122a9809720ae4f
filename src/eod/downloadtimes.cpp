#include "eod/downloadtimes.h"

namespace tarvello {

namespace {

/// A list that falls due just before its stop time is looked at a few seconds after it.
constexpr int graceSeconds = 60;

int intervalSeconds(const Schedule &schedule)
{
    return QTime(0, 0).secsTo(schedule.interval);
}

bool hasEnd(const Schedule &schedule)
{
    return schedule.stop > schedule.start;
}

bool isDayOff(const Schedule &schedule, QDate day)
{
    return schedule.skipWeekend && day.dayOfWeek() >= Qt::Saturday;
}

/// The start time of the first day, from `day` on, that has downloads.
QDateTime startFrom(const Schedule &schedule, QDate day)
{
    while (isDayOff(schedule, day))
        day = day.addDays(1);
    const QDateTime start(day, schedule.start);
    // The change to summer time skips an hour; a start time in it comes an hour later.
    return start.isValid() ? start : day.startOfDay().addMSecs(schedule.start.msecsSinceStartOfDay());
}

QDateTime startAfter(const Schedule &schedule, const QDateTime &moment)
{
    const QDateTime start = startFrom(schedule, moment.date());
    return start > moment ? start : startFrom(schedule, moment.date().addDays(1));
}

bool isPaused(const Schedule &schedule, const QDateTime &moment)
{
    const bool outsideHours = moment.time() < schedule.start || moment.time() > schedule.stop;
    return isDayOff(schedule, moment.date())
           || (intervalSeconds(schedule) > 0 && hasEnd(schedule) && outsideHours);
}

} // namespace

QDateTime firstDownload(const Schedule &schedule, FirstDay firstDay, const QDateTime &now)
{
    const bool todayIsOver = hasEnd(schedule) && now.time() > schedule.stop;
    return startFrom(schedule, now.date().addDays(firstDay == FirstDay::Tomorrow || todayIsOver ? 1 : 0));
}

QDateTime nextDownload(const Schedule &schedule, const QDateTime &due, const QDateTime &now)
{
    const QDateTime base = std::max(due, now);
    if (intervalSeconds(schedule) == 0)
        return startAfter(schedule, base);

    const QDateTime next = base.addSecs(intervalSeconds(schedule));
    // A long interval can reach past the night's pause, but the next day still begins at its start time.
    if (hasEnd(schedule) && next.date() != base.date())
        return startAfter(schedule, base);
    return isPaused(schedule, next) ? startAfter(schedule, next) : next;
}

QDateTime postponedDownload(const Schedule &schedule, const QDateTime &due, const QDateTime &now)
{
    const QDateTime lately = now.addSecs(-graceSeconds);
    return due < lately && isPaused(schedule, lately) ? startAfter(schedule, lately) : due;
}

} // namespace tarvello
