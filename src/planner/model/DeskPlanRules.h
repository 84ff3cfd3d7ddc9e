// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanNotice.h"
#include "planner/model/DeskPlanState.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>

// A web address accepted by the link rule: the trimmed text as typed (scheme letters kept) and its parse.
struct DeskWebLink {
    QString text;
    QUrl url;
};

// What the repeat rule reads of a to-do.
struct DeskRepeat {
    std::optional<QDateTime> due;
    std::optional<qint64> repeatDays;
    std::optional<qint64> repeatHour;
    std::optional<qint64> repeatMinute;
};

// Whether a due to-do or countdown may be presented: now; not now, but perhaps in a moment (a menu is
// open, the cat is held): it stays due and is looked at again; never (do-not-disturb, asleep, a focus
// session that may not be interrupted): it is taken silently.
enum class DeskPlanGate { now, notNow, never };

// Pure rules of the planner. A calendar is a time zone with the Gregorian calendar; it defaults to the
// system's.
namespace DeskPlanRules {

// The system's time zone; UTC when the system names none that can be read.
QTimeZone currentZone();

// The longest lateness, in seconds, with which a due reminder is still presented.
inline constexpr int noticeWindow = 120;
// Seconds after which a reminder the gate held back is looked at again.
inline constexpr int gateRetry = 5;
// The title of a water notice.
inline const QString waterTitle = QStringLiteral("一起喝口水？");

// The trimmed text as an http or https URL (scheme in any case) with a non-empty host, else none.
std::optional<DeskWebLink> linkURL(const QString& text);

// The instant of a wall-clock time on a date in a zone. A time inside a daylight-saving gap becomes the
// first time after the gap; a time that occurs twice, the first of the two. None when the date, the hour
// (0-23) or the minute (0-59) cannot be formed.
std::optional<QDateTime> wallTime(QDate date, qint64 hour, qint64 minute, const QTimeZone& zone);

// The next repeat: `repeatDays` (1-365) calendar days after the day of `after`, at the repeat hour and
// minute (falling back to those of `due`, then to 09:00).
std::optional<QDateTime> nextOccurrence(const DeskRepeat& repeat, const QDateTime& after,
                                        const QTimeZone& zone = currentZone());

// The same for any record carrying the repeat fields (a to-do).
template <typename Item>
requires requires(const Item& item)
{
    item.due;
    item.repeatDays;
    item.repeatHour;
    item.repeatMinute;
}
std::optional<QDateTime> nextOccurrence(const Item& item, const QDateTime& after,
                                        const QTimeZone& zone = currentZone())
{
    DeskRepeat repeat;
    repeat.due = item.due;
    if (item.repeatDays)
        repeat.repeatDays = qint64(*item.repeatDays);
    if (item.repeatHour)
        repeat.repeatHour = qint64(*item.repeatHour);
    if (item.repeatMinute)
        repeat.repeatMinute = qint64(*item.repeatMinute);
    return nextOccurrence(repeat, after, zone);
}

// The due pass: takes everything due at `now` out of the plan and returns the notices to present, by time
// and then by the upper-case text of their ids. A due to-do or countdown is acknowledged, with a notice
// when the gate says now and it is at most `noticeWindow` late; one the gate holds back (`notNow`) stays
// due while inside the window. A water schedule that falls due becomes pending, with a notice only when
// nothing else is presented and `canPresentWater` (absent: the gate says now) allows it.
QList<DeskPlanNotice> takeDue(DeskPlanState& state, const QDateTime& now, DeskPlanGate canPresent,
                              std::optional<bool> canPresentWater = std::nullopt);
// With a yes or no for to-dos and countdowns: no takes them silently.
inline QList<DeskPlanNotice> takeDue(DeskPlanState& state, const QDateTime& now, bool canPresent,
                                     std::optional<bool> canPresentWater = std::nullopt)
{
    return takeDue(state, now, canPresent ? DeskPlanGate::now : DeskPlanGate::never, canPresentWater);
}

} // namespace DeskPlanRules
