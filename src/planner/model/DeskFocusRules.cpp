// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskFocusRules.h"

#include "planner/model/DeskPlanNumbers.h"

#include <algorithm>
#include <cmath>

namespace DeskFocusRules {

// The first case that applies returns, so the order of the checks is the order of priority.
QString status(bool quiet, const std::optional<QString>& focusLabel, std::optional<double> countdownLeft,
               bool waterPending)
{
    if (quiet)
        return QStringLiteral("免打扰");
    if (focusLabel)
        return *focusLabel;
    // Rounding comes before the floor at 0: 0.3 seconds left count as 1, and -4.5 counts as 0.
    if (countdownLeft)
        return DeskPlanNumbers::timeLabel(qint64(std::max(0.0, std::ceil(*countdownLeft))));
    if (waterPending)
        return QStringLiteral("喝水");
    return {};
}

// Only the start items use the tag, for their minutes. The extend item leaves it 0 and names its 5
// minutes in the title alone.
QList<MenuItem> menu(const std::optional<DeskFocus>& focus, const QString& status)
{
    using A = MenuItem::Action;
    if (!focus) {
        QList<MenuItem> items;
        for (int minutes : DeskFocus::durations)
            items.append({QStringLiteral("专注 %1 分钟").arg(minutes), A::start, minutes});
        return items;
    }
    if (focus->isRunning())
        return {{QStringLiteral("暂停 · ") + status, A::togglePause, 0},
                {QStringLiteral("结束专注"), A::end, 0}};
    if (focus->isPaused())
        return {{QStringLiteral("继续 · ") + status, A::togglePause, 0},
                {QStringLiteral("结束专注"), A::end, 0}};
    // Neither running nor paused leaves only a finished session.
    return {{QStringLiteral("休息一下"), A::takeBreak, 0},
            {QStringLiteral("再做 5 分钟"), A::extend, 0},
            {QStringLiteral("关闭休息提醒"), A::end, 0}};
}

QString scene(const std::optional<DeskFocus>& focus, bool breakMotion, bool waterPending)
{
    // A running or finished session keeps its scene even during a break motion.
    if (focus && !focus->isPaused())
        return QStringLiteral("focus");
    // Only a paused session or none gets this far, and the break motion then clears the scene,
    // waiting water included.
    if (breakMotion)
        return {};
    if (focus)
        return QStringLiteral("focus");
    return waterPending ? QStringLiteral("water") : QString();
}

QString phase(const std::optional<DeskFocus>& focus)
{
    if (!focus)
        return {};
    if (focus->isRunning())
        return QStringLiteral("running");
    return focus->isPaused() ? QStringLiteral("paused") : QStringLiteral("finished");
}

int progress(double elapsedFraction)
{
    // The cast drops the fraction, so 0.4567 gives 456; the clamp turns 1.2 into 1000 and -0.1
    // into 0.
    return std::clamp(int(elapsedFraction * 1000), 0, 1000);
}

} // namespace DeskFocusRules
