// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskFocus.h"

#include <algorithm>
#include <cmath>

// Works out what a focus session shows from its one stored state. A running session holds its end
// date and gets the seconds left from the time the caller passes in, while a paused one holds the
// seconds themselves, so no timer has to update it.
QDateTime DeskFocus::until() const
{
    const auto* running = std::get_if<Running>(&state_);
    return running ? running->until : QDateTime();
}

double DeskFocus::pausedSeconds() const
{
    const auto* paused = std::get_if<Paused>(&state_);
    return paused ? paused->seconds : 0;
}

double DeskFocus::remaining(const QDateTime& at) const
{
    if (const auto* running = std::get_if<Running>(&state_))
        return std::max(0.0, double(at.msecsTo(running->until)) / 1000);
    if (const auto* paused = std::get_if<Paused>(&state_))
        return paused->seconds;
    return 0;
}

QString DeskFocus::title(const QDateTime& now) const
{
    if (std::holds_alternative<Finished>(state_))
        return QStringLiteral("休息一下");
    double left = remaining(now);
    // Keeps the conversion below defined for any stored value.
    left = std::isnan(left) ? 0 : std::clamp(left, 0.0, 1e12);
    // Rounding up keeps a started second on show: 61.2 seconds left become 62 and read "01:02".
    // Minutes don't roll over into hours.
    const qint64 seconds = qint64(std::ceil(left));
    return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
}
