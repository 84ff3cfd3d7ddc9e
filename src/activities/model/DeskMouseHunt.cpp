// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskMouseHunt.h"

// Compares each sample with the previous one and keeps the last fast move, so that two sharp
// reversals close together start a hunt.
bool DeskMouseHunt::update(Point q, double t)
{
    const std::optional<Sample> last = lastSample;
    lastSample = Sample{q, t};
    if (!last)
        return false;
    const double dt = t - last->time;
    // The negated test also catches a NaN interval.
    if (!(dt > 0) || dt > maxGap) {
        lastFastMove.reset();
        firstTurnAt = -INFINITY;
        huntingUntil = -INFINITY;
        return false;
    }
    const Point d = q - last->position;
    const double dist = std::hypot(d.x, d.y);
    if (dist >= std::max(minFastDistance, fastSpeed * dt)) {
        const Point direction = d * (1 / dist);
        if (lastFastMove && t - lastFastMove->time <= turnWithin &&
            direction.x * lastFastMove->direction.x + direction.y * lastFastMove->direction.y < turnDot) {
            // Reversals at 1.0 and 1.3 hunt until 2.1; another one during the hunt extends it.
            if (t - firstTurnAt <= secondTurnWithin || t < huntingUntil)
                huntingUntil = t + huntFor;
            else
                firstTurnAt = t;
        }
        lastFastMove = FastMove{direction, t};
    }
    return t < huntingUntil;
}
