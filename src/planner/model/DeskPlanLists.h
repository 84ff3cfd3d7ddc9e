// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// What the planner page lists of the stored to-dos, read at `now` in the planner's zone.
namespace DeskPlanLists {

// The start of tomorrow; none when it cannot be formed (every dated to-do then counts as today's).
std::optional<QDateTime> dayBoundary(const QDateTime& now, const QTimeZone& zone);

// Open to-dos that are no parked thoughts, due before tomorrow (`planned` false; undated ones too) or
// from tomorrow on (`planned` true), by due date (undated first) and then by the upper-case id text.
QList<DeskPlanItem> pending(const QList<DeskPlanItem>& items, bool planned, const QDateTime& now,
                            const QTimeZone& zone);
// To-dos completed today, in stored order; none while `planned`.
QList<DeskPlanItem> completedToday(const QList<DeskPlanItem>& items, bool planned, const QDateTime& now,
                                   const QTimeZone& zone);
// Parked thoughts, in stored order.
QList<DeskPlanItem> parked(const QList<DeskPlanItem>& items);

// The line under an open to-do's title.
struct DueLine {
    // The reminder time's text with its prefix; empty without one.
    QString reminder;
    bool overdue = false;
    // "每 N 天"; empty without repetition.
    QString repeat;

    bool operator==(const DueLine&) const = default;
};
// None for a completed to-do, and for one with neither reminder time nor repetition.
std::optional<DueLine> dueLine(const DeskPlanItem& item, const QDateTime& now, const QTimeZone& zone);

// The countdowns as listed: those not acknowledged first, each group by deadline, stored order otherwise.
QList<DeskCountdown> countdowns(const QList<DeskCountdown>& stored);
// Whole seconds left until `deadline`, rounded up; 0 once it has passed.
qint64 remaining(const DeskDate& deadline, const QDateTime& now);

} // namespace DeskPlanLists
