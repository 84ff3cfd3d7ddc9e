// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlanLists.h"

#include "planner/model/DeskPlanRules.h"
#include "planner/model/DeskPlanTimes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DeskPlanLists {

// Adding a calendar day instead of 24 hours keeps the boundary at midnight when a clock change
// makes the day 23 or 25 hours long.
std::optional<QDateTime> dayBoundary(const QDateTime& now, const QTimeZone& zone)
{
    const QDate today = now.toTimeZone(zone).date();
    if (!today.isValid())
        return std::nullopt;
    return DeskPlanRules::wallTime(today.addDays(1), 0, 0, zone);
}

QList<DeskPlanItem> pending(const QList<DeskPlanItem>& items, bool planned, const QDateTime& now,
                            const QTimeZone& zone)
{
    const std::optional<QDateTime> boundary = dayBoundary(now, zone);
    // Undated to-dos get minus infinity as their key, which puts them ahead of every real date
    // without a special case in the comparison.
    constexpr double distantPast = -std::numeric_limits<double>::infinity();
    // The id text is built once per to-do rather than in each comparison. `item` points into the
    // caller's list, which must stay unchanged until the copies are made.
    struct Keyed {
        double date;
        QString id;
        const DeskPlanItem* item;
    };
    QList<Keyed> kept;
    for (const DeskPlanItem& item : items) {
        if (item.completedAt || item.parkedDuringFocus.value_or(false))
            continue;
        // A to-do due exactly at midnight tomorrow is already planned, one due a second earlier is
        // not. The test looks at `due` alone, so snoozing does not move a to-do between the two
        // lists. Without a boundary or a due date the result is false.
        const bool later = boundary && item.due && item.due->toDateTime() >= *boundary;
        if (later == planned)
            kept.append({item.due ? item.due->seconds : distantPast,
                         item.id.toString(QUuid::WithoutBraces).toUpper(), &item});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Keyed& a, const Keyed& b) {
        return a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    QList<DeskPlanItem> out;
    out.reserve(kept.size());
    for (const Keyed& k : kept)
        out.append(*k.item);
    return out;
}

QList<DeskPlanItem> completedToday(const QList<DeskPlanItem>& items, bool planned, const QDateTime& now,
                                   const QTimeZone& zone)
{
    QList<DeskPlanItem> out;
    if (planned)
        return out;
    for (const DeskPlanItem& item : items) {
        if (item.completedAt && DeskPlanTimes::sameDay(item.completedAt->toDateTime(), now, zone))
            out.append(item);
    }
    return out;
}

QList<DeskPlanItem> parked(const QList<DeskPlanItem>& items)
{
    QList<DeskPlanItem> out;
    for (const DeskPlanItem& item : items) {
        if (item.parkedDuringFocus.value_or(false))
            out.append(item);
    }
    return out;
}

std::optional<DueLine> dueLine(const DeskPlanItem& item, const QDateTime& now, const QTimeZone& zone)
{
    if (item.completedAt)
        return std::nullopt;
    // A snooze takes the place of the due date, both for the text shown and for the overdue test
    // below.
    const std::optional<DeskDate> reminder = item.snoozedUntil ? item.snoozedUntil : item.due;
    if (!reminder && !item.repeatDays)
        return std::nullopt;
    DueLine line;
    if (reminder) {
        const QDateTime at = reminder->toDateTime();
        line.overdue = at < now;
        // Overdue wins over snoozed: once the snoozed time has passed, the line carries the
        // overdue prefix. A reminder exactly at `now` is not overdue yet.
        const QString prefix = line.overdue        ? QStringLiteral("已逾期 · ")
                               : item.snoozedUntil ? QStringLiteral("延至 ")
                                                   : QString();
        line.reminder = prefix + DeskPlanTimes::dateTime(at, zone, false);
    }
    if (item.repeatDays)
        line.repeat = QStringLiteral("每 %1 天").arg(*item.repeatDays);
    return line;
}

QList<DeskCountdown> countdowns(const QList<DeskCountdown>& stored)
{
    QList<DeskCountdown> sorted = stored;
    // Equal deadlines compare as neither smaller, and the stable sort then leaves them in stored
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const DeskCountdown& a, const DeskCountdown& b) {
        if (a.acknowledged != b.acknowledged)
            return !a.acknowledged;
        return a.deadline.seconds < b.deadline.seconds;
    });
    return sorted;
}

qint64 remaining(const DeskDate& deadline, const QDateTime& now)
{
    const double left = deadline.seconds - DeskDate::fromDateTime(now).seconds;
    // The small tolerance absorbs floating-point noise from subtracting two large second counts.
    // 59.2 seconds left gives 60, while 60.0000000001 also gives 60 instead of jumping to 61.
    return left < 1e-9 ? 0 : std::max<qint64>(0, qint64(std::ceil(left - 1e-9)));
}

} // namespace DeskPlanLists
