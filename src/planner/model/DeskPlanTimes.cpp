// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlanTimes.h"

#include "planner/model/DeskPlanRules.h"

#include <algorithm>

namespace DeskPlanTimes {

QDateTime picked(int year, int month, int day, int hour, int minute, const QTimeZone& zone,
                 const QDateTime& fallback)
{
    // Year and month are tested through the first of the month. This must come before the clamp:
    // an invalid date has 0 days in its month, and std::clamp is undefined when its upper bound is
    // below its lower one.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return fallback;
    const QDate date(year, month, std::clamp(day, 1, first.daysInMonth()));
    const std::optional<QDateTime> at =
        DeskPlanRules::wallTime(date, std::clamp(hour, 0, 23), std::clamp(minute, 0, 59), zone);
    // wallTime can still return none after the clamping, for instance for an invalid zone.
    return at ? *at : fallback;
}

QDateTime tomorrowMorning(const QDateTime& now, const QTimeZone& zone)
{
    // The day is counted in `zone`: at 23:30 on 2 March the result is 3 March, at 00:10 on 3 March
    // it is 4 March.
    const QDateTime shifted = now.toTimeZone(zone).addDays(1);
    if (!shifted.isValid())
        return now;
    const std::optional<QDateTime> at = DeskPlanRules::wallTime(shifted.date(), 9, 0, zone);
    return at ? *at : shifted;
}

QDateTime minuteStart(const QDateTime& at)
{
    const qint64 ms = at.toMSecsSinceEpoch();
    const qint64 minute = 60000;
    // The double remainder rounds down before 1970 too: for -1 ms it is 59999, giving -60000,
    // where a plain remainder of -1 would round up to 0.
    return QDateTime::fromMSecsSinceEpoch(ms - ((ms % minute) + minute) % minute, at.timeZone());
}

bool sameDay(const QDateTime& at, const QDateTime& now, const QTimeZone& zone)
{
    return at.toTimeZone(zone).date() == now.toTimeZone(zone).date();
}

const QLocale& locale()
{
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese;
}

QString dateTime(const QDateTime& at, const QTimeZone& zone, bool weekday)
{
    // In these patterns `M` is the month and `mm` the minutes, so the letter case matters.
    return locale().toString(at.toTimeZone(zone),
                             weekday ? QStringLiteral("M月d日 ddd HH:mm") : QStringLiteral("M月d日 HH:mm"));
}

QString numericDateTime(const QDateTime& at, const QTimeZone& zone)
{
    return locale().toString(at.toTimeZone(zone), QStringLiteral("yyyy/M/d HH:mm"));
}

QString dayTitle(const QDate& date)
{
    return locale().toString(date, QStringLiteral("M月d日 dddd"));
}

QString fullDate(const QDate& date, bool weekday)
{
    return locale().toString(date,
                             weekday ? QStringLiteral("yyyy年M月d日 dddd") : QStringLiteral("yyyy年M月d日"));
}

QString monthTitle(int year, int month)
{
    return QStringLiteral("%1年%2月").arg(year).arg(month);
}

} // namespace DeskPlanTimes
