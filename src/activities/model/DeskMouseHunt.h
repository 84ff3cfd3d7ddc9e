// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <cmath>
#include <optional>

// The pointer-shake detector: a quick back-and-forth of the pointer starts a short hunt.
struct DeskMouseHunt {
    struct Sample {
        Point position;
        double time = 0;
    };
    struct FastMove {
        Point direction; // unit vector
        double time = 0;
    };

    // Samples further apart than this start over.
    static constexpr double maxGap = 0.12;
    // A fast move covers at least max(minFastDistance, fastSpeed × dt) points.
    static constexpr double fastSpeed = 540;
    static constexpr double minFastDistance = 14;
    // A reversal: two fast moves within this time whose directions' dot product is below `turnDot`.
    static constexpr double turnWithin = 0.22;
    static constexpr double turnDot = -0.55;
    // Two reversals within this time hunt for `huntFor` seconds.
    static constexpr double secondTurnWithin = 0.48;
    static constexpr double huntFor = 0.8;

    std::optional<Sample> lastSample;
    std::optional<FastMove> lastFastMove;
    double firstTurnAt = -INFINITY;
    double huntingUntil = -INFINITY;

    // Feeds one sample (global point, uptime); answers whether the hunt is under way.
    bool update(Point position, double at);
};
