// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskPlanTimer.h"

#include <cmath>

namespace {

// The coarsest Qt timer type whose slack stays within `tolerance` for an interval of `seconds`: a coarse
// timer may be 5 % off, and from 20 s on Qt makes it very coarse (whole seconds, within half a second).
Qt::TimerType timerType(double seconds, double tolerance)
{
    if (seconds >= 20)
        return tolerance >= 0.5 ? Qt::VeryCoarseTimer : Qt::PreciseTimer;
    return seconds * 0.05 <= tolerance ? Qt::CoarseTimer : Qt::PreciseTimer;
}

} // namespace

DeskPlanQtTimer::DeskPlanQtTimer()
{
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        // The action may arm the timer again; it runs from a copy.
        const std::function<void()> fire = std::move(action);
        action = nullptr;
        if (fire)
            fire();
    });
}

void DeskPlanQtTimer::arm(double seconds, double tolerance, std::function<void()> fire)
{
    action = std::move(fire);
    timer.setTimerType(timerType(seconds, tolerance));
    timer.start(int(std::ceil(seconds * 1000)));
}

void DeskPlanQtTimer::disarm()
{
    timer.stop();
    action = nullptr;
}
