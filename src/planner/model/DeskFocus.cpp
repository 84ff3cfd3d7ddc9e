#include "planner/model/DeskFocus.h"

#include <algorithm>
#include <cmath>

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

QString DeskFocus::title(const QDateTime& now) const
{
    if (std::holds_alternative<Finished>(state_))
        return QStringLiteral("休息一下");
    double remaining = 0;
    if (const auto* running = std::get_if<Running>(&state_))
        remaining = std::max(0.0, double(now.msecsTo(running->until)) / 1000);
    else
        remaining = std::get<Paused>(state_).seconds;
    // Keeps the conversion below defined for any stored value.
    remaining = std::isnan(remaining) ? 0 : std::clamp(remaining, 0.0, 1e12);
    const qint64 seconds = qint64(std::ceil(remaining));
    return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
}
