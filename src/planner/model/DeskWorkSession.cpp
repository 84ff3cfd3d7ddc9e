// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/model/DeskWorkSession.h"

#include <algorithm>
#include <cmath>

// Stores the focus state and title for observers and computes how much has passed.
void DeskWorkSession::setFocus(const std::optional<DeskFocus>& focus)
{
    focus_ = focus;
    emit focusChanged();
}

void DeskWorkSession::setTitle(const QString& title)
{
    title_ = title;
    emit titleChanged();
}

double DeskWorkSession::elapsedFraction(const QDateTime& at) const
{
    if (!focus_ || !(duration > 0))
        return 0;
    const double left = focus_->remaining(at) / duration;
    if (std::isnan(left) || left < 0)
        return 1;
    // More time left than duration counts as nothing passed; 300 left of 1500 gives 0.8.
    return 1 - std::min(left, 1.0);
}
