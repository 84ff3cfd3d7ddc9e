// SPDX-License-Identifier: GPL-3.0-or-later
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

// The planner's texts of dates are Chinese, as the interface is, whatever the process's locale.
const QLocale& locale();
// Month, day, the 24-hour time ("3月3日 15:00"); with the short weekday when asked ("3月3日 周二 15:00").
QString dateTime(const QDateTime& at, const QTimeZone& zone, bool weekday);
// The date and the time as numbers ("2026/3/3 15:00").
QString numericDateTime(const QDateTime& at, const QTimeZone& zone);
// Month, day and the weekday ("3月2日 星期一").
QString dayTitle(const QDate& date);
// The whole date ("2026年3月2日"), with the weekday when asked ("2026年3月2日 星期一").
QString fullDate(const QDate& date, bool weekday);
// A month of a calendar ("2026年3月"); `month` 1-12.
QString monthTitle(int year, int month);

} // namespace DeskPlanTimes
