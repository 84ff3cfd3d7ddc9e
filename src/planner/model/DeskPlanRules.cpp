// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlanRules.h"

#include <algorithm>

namespace DeskPlanRules {

QTimeZone currentZone()
{
    // nextOccurrence and wallTime return none for an invalid zone, so without the UTC fallback a
    // call relying on the default zone could give no time at all.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? zone : QTimeZone::utc();
}

std::optional<DeskWebLink> linkURL(const QString& text)
{
    const QString trimmed = text.trimmed();
    // StrictMode rejects malformed text, such as an address with a space in it, where the default
    // tolerant parsing would repair it and accept it.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    // A scheme alone is not enough: "https:note" parses as a valid URL but has no host.
    if (url.host().isEmpty())
        return std::nullopt;
    return DeskWebLink{trimmed, url};
}

namespace {

int offsetAt(const QTimeZone& zone, qint64 secs)
{
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()));
}

} // namespace

std::optional<QDateTime> wallTime(QDate date, qint64 hour, qint64 minute, const QTimeZone& zone)
{
    // The range check runs on the 64-bit values, before they are narrowed to int below, so a huge
    // stored hour cannot wrap round into 0-23.
    if (!date.isValid() || !zone.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    const QDateTime asUtc(date, QTime(int(hour), int(minute)), QTimeZone::utc());
    if (!asUtc.isValid())
        return std::nullopt;
    // The wall time read as UTC; the instant is `local - offset` for an offset the zone has then.
    const qint64 local = asUtc.toSecsSinceEpoch();
    // UTC offsets are shorter than a day, so the wanted instant lies between these two samples and
    // they show the offsets on both sides of a change near `local`.
    constexpr qint64 day = 86400;
    const int before = offsetAt(zone, local - day);
    const int after = offsetAt(zone, local + day);
    const int around[] = {before, offsetAt(zone, local), after};

    std::optional<qint64> first;
    // An offset counts only if the zone really has it at the instant it yields. When clocks go
    // back from UTC-4 to UTC-5, 01:30 passes with both, as 05:30 and 06:30 UTC, and the smaller
    // instant wins.
    for (const int offset : around) {
        const qint64 instant = local - offset;
        if (offsetAt(zone, instant) == offset && (!first || instant < *first))
            first = instant;
    }
    // With a jump from UTC+1 to UTC+2 at 02:00, the wall time 02:30 passes with neither offset:
    // 01:30 UTC already has +2 and 00:30 UTC still has +1. Those two instants become `high` and
    // `low`, and the search ends at 01:00 UTC, which reads 03:00.
    if (!first && after > before) {
        // A gap: the clock jumps past `local`. The first existing time after it is the jump itself, the
        // earliest instant whose wall time is not before `local`.
        qint64 low = local - after;   // wall time still before `local`
        qint64 high = local - before; // wall time past the gap
        // `low` stays before the wanted wall time and `high` at or past it, so once they are one
        // second apart `high` is the earliest match.
        while (high - low > 1) {
            const qint64 mid = low + (high - low) / 2;
            if (mid + offsetAt(zone, mid) >= local)
                high = mid;
            else
                low = mid;
        }
        first = high;
    }
    if (!first)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*first, zone);
}

std::optional<QDateTime> nextOccurrence(const DeskRepeat& repeat, const QDateTime& after,
                                        const QTimeZone& zone)
{
    if (!repeat.repeatDays || *repeat.repeatDays < 1 || *repeat.repeatDays > 365)
        return std::nullopt;
    if (!after.isValid() || !zone.isValid())
        return std::nullopt;
    // Days are added to the calendar date, not as 86400-second steps, so a repeat across a clock
    // change keeps its wall time. They count from `after`, not from `due`: with `after` on the 5th
    // and an interval of 2, the result is on the 7th.
    const QDate day = after.toTimeZone(zone).date().addDays(*repeat.repeatDays);
    if (!day.isValid())
        return std::nullopt;

    std::optional<QTime> dueTime;
    if (repeat.due && repeat.due->isValid())
        dueTime = repeat.due->toTimeZone(zone).time();
    // Hour and minute fall back separately: a repeat hour of 8 without a repeat minute, on a to-do
    // due at 14:45, gives 08:45. Values out of range are left for wallTime to refuse.
    const qint64 hour = repeat.repeatHour.value_or(dueTime ? dueTime->hour() : 9);
    const qint64 minute = repeat.repeatMinute.value_or(dueTime ? dueTime->minute() : 0);
    return wallTime(day, hour, minute, zone);
}

// An empty result does not mean that `state` is unchanged: records can be acknowledged, and water
// can become pending, without a notice.
QList<DeskPlanNotice> takeDue(DeskPlanState& state, const QDateTime& now, DeskPlanGate canPresent,
                              std::optional<bool> canPresentWater)
{
    const DeskDate at = DeskDate::fromDateTime(now);
    // The limit is inclusive: 120 seconds late is still inside. Future times would pass too, so
    // callers first check that the time has come.
    const auto inWindow = [&](const DeskDate& time) { return at.seconds - time.seconds <= noticeWindow; };
    struct Due {
        DeskDate time;
        QString key;
        DeskPlanNotice notice;
    };
    QList<Due> due;
    const auto add = [&](const QUuid& id, DeskPlanNotice::Kind kind, const QString& title,
                         const QString& link, const DeskDate& time) {
        due.append({time, id.toString(QUuid::WithoutBraces).toUpper(),
                    DeskPlanNotice{id, kind, title, link, time.toDateTime()}});
    };
    // Whether a due record is taken now, and with a notice.
    const auto take = [&](const DeskDate& time, bool& acknowledged) {
        // Returning before `acknowledged` is set is what keeps a held-back record due. Once it is
        // more than 120 seconds late, `notNow` no longer holds it and it is taken silently.
        if (canPresent == DeskPlanGate::notNow && inWindow(time))
            return false;
        acknowledged = true;
        return canPresent == DeskPlanGate::now && inWindow(time);
    };

    for (DeskPlanItem& item : state.items) {
        const std::optional<DeskDate> reminder = item.reminder();
        // `take` must stay last in the condition because it acknowledges the item as a side
        // effect; run earlier, it would consume reminders that are not yet due.
        if (reminder && *reminder <= at && take(*reminder, item.acknowledged))
            add(item.id, DeskPlanNotice::Kind::item, item.title, item.link, *reminder);
    }
    for (DeskCountdown& countdown : state.countdowns) {
        if (!countdown.acknowledged && countdown.deadline <= at &&
            take(countdown.deadline, countdown.acknowledged))
            add(countdown.id, DeskPlanNotice::Kind::countdown, countdown.title, QString(),
                countdown.deadline);
    }
    // This comes after both loops because it needs the finished `due` list. `nextDue` is not
    // advanced here; `pendingSince` alone stops the same invitation from being raised on the next
    // pass.
    if (state.water && !state.water->pendingSince && state.water->nextDue <= at) {
        DeskWaterSchedule& water = *state.water;
        water.pendingSince = water.nextDue;
        if (due.isEmpty() && canPresentWater.value_or(canPresent == DeskPlanGate::now) &&
            inWindow(water.nextDue))
            add(QUuid::createUuid(), DeskPlanNotice::Kind::water, waterTitle, QString(), water.nextDue);
    }

    // Equal times are ordered by id text, so the result does not depend on the order of the lists
    // in the plan.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.time != b.time ? a.time < b.time : a.key < b.key;
    });
    QList<DeskPlanNotice> notices;
    notices.reserve(due.size());
    for (const Due& d : std::as_const(due))
        notices.append(d.notice);
    return notices;
}

} // namespace DeskPlanRules
