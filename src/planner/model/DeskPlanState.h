// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <cmath>
#include <compare>
#include <optional>

// A wall-clock instant as stored in the planner's files: seconds (with fraction) since 2001-01-01 00:00:00
// UTC. Held as the stored number itself, so a read and a write keep every bit of it.
struct DeskDate {
    double seconds = 0;

    // Seconds from 1970-01-01 to 2001-01-01 (UTC).
    static constexpr double referenceOffset = 978307200;

    static DeskDate fromDateTime(const QDateTime& time)
    {
        return {double(time.toMSecsSinceEpoch()) / 1000 - referenceOffset};
    }
    static DeskDate fromSecondsSince1970(double seconds) { return {seconds - referenceOffset}; }
    // Millisecond precision, UTC.
    QDateTime toDateTime() const
    {
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + referenceOffset) * 1000)),
                                              Qt::UTC);
    }
    double secondsSince1970() const { return seconds + referenceOffset; }

    auto operator<=>(const DeskDate&) const = default;
};

// One to-do or parked thought.
struct DeskPlanItem {
    QUuid id;
    QString title;
    // An attached web address; empty: none.
    QString link;
    std::optional<DeskDate> due;
    std::optional<qint64> repeatDays;
    std::optional<qint64> repeatHour;
    std::optional<qint64> repeatMinute;
    // Takes precedence over `due`.
    std::optional<DeskDate> snoozedUntil;
    std::optional<DeskDate> completedAt;
    // The current reminder time has been taken and does not fire again.
    bool acknowledged = false;
    // True on a thought parked during a focus session; absent on every other item.
    std::optional<bool> parkedDuringFocus;

    DeskPlanItem() = default;
    // With both `due` and `repeatDays`, repeats fall due at the hour and minute of `due` in local time.
    DeskPlanItem(const QUuid& id, const QString& title, const QString& link,
                 const std::optional<DeskDate>& due = std::nullopt,
                 const std::optional<qint64>& repeatDays = std::nullopt);

    // When the item wants attention: none when acknowledged or completed, else `snoozedUntil`, else `due`.
    std::optional<DeskDate> reminder() const;

    bool operator==(const DeskPlanItem&) const = default;
};

struct DeskCountdown {
    QUuid id;
    QString title;
    DeskDate deadline;
    bool acknowledged = false;

    DeskCountdown() = default;
    DeskCountdown(const QUuid& id, const QString& title, const DeskDate& deadline)
        : id(id), title(title), deadline(deadline)
    {
    }

    bool operator==(const DeskCountdown&) const = default;
};

// The water reminder. Equal when every field is equal, instants compared exactly.
struct DeskWaterSchedule {
    qint64 minutes = 0;
    DeskDate nextDue;
    // The due time of a pending invitation to drink; absent while none is pending.
    std::optional<DeskDate> pendingSince;

    bool operator==(const DeskWaterSchedule&) const = default;
};

// A record of the plan carried unread: kept as read, written back unchanged.
struct SavedCheckpoint {
    QString title;
    QString nextStep;
    QString resource;

    bool operator==(const SavedCheckpoint&) const = default;
};

// The stored plan, root of "Plan.json".
struct DeskPlanState {
    QList<DeskPlanItem> items;
    QList<DeskCountdown> countdowns;
    // Do-not-disturb: the cats are not shown and corner peeks do not start.
    bool quiet = false;
    // Absent: the water reminder is off.
    std::optional<DeskWaterSchedule> water;
    std::optional<DeskDate> lastWaterConfirmation;
    std::optional<SavedCheckpoint> checkpoint;
    // Whether reminders may interrupt a focus session; only true allows it.
    std::optional<bool> interruptFocus;

    // The empty plan.
    DeskPlanState() = default;
    // A plan from its parts, without checkpoint.
    DeskPlanState(const QList<DeskPlanItem>& items, const QList<DeskCountdown>& countdowns, bool quiet,
                  const std::optional<DeskWaterSchedule>& water,
                  const std::optional<DeskDate>& lastWaterConfirmation,
                  const std::optional<bool>& interruptFocus)
        : items(items), countdowns(countdowns), quiet(quiet), water(water),
          lastWaterConfirmation(lastWaterConfirmation), interruptFocus(interruptFocus)
    {
    }

    // Compact JSON; none when a date is not a finite number.
    std::optional<QByteArray> encoded() const;
    // The whole state or none: a missing or mistyped required key, a bad UUID or text that is not JSON
    // rejects the document. Optional keys may be missing or null; other keys are ignored.
    static std::optional<DeskPlanState> decode(const QByteArray& bytes);

    bool operator==(const DeskPlanState&) const = default;
};
