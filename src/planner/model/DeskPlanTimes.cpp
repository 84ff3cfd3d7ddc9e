#include "planner/model/DeskPlanTimes.h"

#include "planner/model/DeskPlanRules.h"

#include <algorithm>

namespace DeskPlanTimes {

QDateTime picked(int year, int month, int day, int hour, int minute, const QTimeZone& zone,
                 const QDateTime& fallback)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return fallback;
    const QDate date(year, month, std::clamp(day, 1, first.daysInMonth()));
    const std::optional<QDateTime> at =
        DeskPlanRules::wallTime(date, std::clamp(hour, 0, 23), std::clamp(minute, 0, 59), zone);
    return at ? *at : fallback;
}

QDateTime tomorrowMorning(const QDateTime& now, const QTimeZone& zone)
{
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
    return QDateTime::fromMSecsSinceEpoch(ms - ((ms % minute) + minute) % minute, at.timeZone());
}

bool sameDay(const QDateTime& at, const QDateTime& now, const QTimeZone& zone)
{
    return at.toTimeZone(zone).date() == now.toTimeZone(zone).date();
}

QString dateTime(const QDateTime& at, const QTimeZone& zone, bool weekday, const QLocale& locale)
{
    const bool cjk = locale.language() == QLocale::Chinese || locale.language() == QLocale::Japanese ||
                     locale.language() == QLocale::Korean;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const bool dayFirst = shortDate.indexOf(u'd') < shortDate.indexOf(u'M');
    QString date = cjk        ? QStringLiteral("MMMd日")
                   : dayFirst ? QStringLiteral("d MMM")
                              : QStringLiteral("MMM d");
    if (weekday)
        date = cjk ? date + QStringLiteral(" ddd") : QStringLiteral("ddd, ") + date;
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const bool twelve =
        shortTime.contains(u'a', Qt::CaseInsensitive) || shortTime.contains(QStringLiteral("AP"));
    const QString time =
        twelve ? (cjk ? QStringLiteral("AP h:mm") : QStringLiteral("h:mm AP")) : QStringLiteral("HH:mm");
    return locale.toString(at.toTimeZone(zone), date + u' ' + time);
}

} // namespace DeskPlanTimes
