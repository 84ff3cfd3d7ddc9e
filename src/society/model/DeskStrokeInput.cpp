// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskStrokeInput.h"

#include <cmath>

namespace {

// Thins pointer positions out into stroke samples. sample() measures each position against the
// last moving one, applies the moving or the still interval, and records the time of what it
// sends; reset() clears both for the next stroke.
constexpr double kMoveInterval = 0.03125;
constexpr double kStillInterval = 0.14;
constexpr double kMoveDistance = 0.7;

} // namespace

std::optional<QJsonObject> DeskStrokeInput::sample(Point position, double height, double time)
{
    const double elapsed = time - sentAt;
    bool moved = true;
    if (!point || std::hypot(position.x - point->x, position.y - point->y) >= kMoveDistance) {
        // The negated comparison also stops a NaN time; a first sample passes because sentAt
        // starts at minus infinity.
        if (!(elapsed >= kMoveInterval))
            return std::nullopt;
        point = position;
    } else {
        if (!(elapsed >= kStillInterval))
            return std::nullopt;
        // The stored point stays put, so slow drift adds up: steps of 0.3 are still at 0.3 and 0.6
        // but count as a move at 0.9.
        moved = false;
    }
    sentAt = time;
    return QJsonObject{{QStringLiteral("x"), position.x},
                       {QStringLiteral("y"), height - position.y},
                       {QStringLiteral("moved"), moved}};
}

bool DeskStrokeInput::reset()
{
    const bool wasStroking = point.has_value();
    point.reset();
    sentAt = -std::numeric_limits<double>::infinity();
    return wasStroking;
}
