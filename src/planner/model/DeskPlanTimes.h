#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The planner page's times: the instant of a picked date and time, the quick picks, and their texts. Every
// wall-clock reading is in the planner's zone.
namespace DeskPlanTimes {

// The instant of a picked day, hour and minute. A day past the month's end is its last day (29 February
// of a common year is the 28th); a time in a gap is the jump, a repeated one its first instant. Always
// valid: hours and minutes are clamped, and a day that cannot be formed at all keeps `fallback`.
QDateTime picked(int year, int month, int day, int hour, int minute, const QTimeZone& zone,
                 const QDateTime& fallback);

// 09:00 of the day after `now`'s; `now` plus one day when that time cannot be formed.
QDateTime tomorrowMorning(const QDateTime& now, const QTimeZone& zone);

// The start of the minute holding `at`.
QDateTime minuteStart(const QDateTime& at);

// Whether `at` lies on `now`'s day.
bool sameDay(const QDateTime& at, const QDateTime& now, const QTimeZone& zone);

// Abbreviated month, day, the hour (with AM/PM where the locale uses it) and the minute; with the
// abbreviated weekday when asked.
QString dateTime(const QDateTime& at, const QTimeZone& zone, bool weekday, const QLocale& locale = QLocale());

} // namespace DeskPlanTimes
