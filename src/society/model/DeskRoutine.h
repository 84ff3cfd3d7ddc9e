// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatGesture.h"

class Random;

// The timing rules of the cats' idle life, built fresh for every tick from the hour and the user's idle
// time. Values taken from a range are drawn uniformly from the given generator.
struct DeskRoutine {
    // A closed range of seconds.
    struct Range {
        double lower;
        double upper;
    };

    using Gesture = DeskCatGesture;

    // After an interaction the routine leaves the cat alone this long.
    static constexpr double interactionCooldown = 5;
    // Delay of a cat's first idle gesture.
    static constexpr Range firstGestureDelay{4, 7};
    // The length of an automatic nap.
    static constexpr Range napDuration{18, 30};
    // The longest automatic short walk of the main cat, points.
    static constexpr double localWalkDistance = 118;
    // The farthest partner of an automatic visit, points.
    static constexpr double localVisitDistance = 290;
    // The first automatic visit after start-up or after cats were added.
    static constexpr Range firstVisitDelay{22, 38};
    // Retry of an automatic visit that did not start.
    static constexpr Range visitRetry{2, 4};

    int hour = 12;         // 0...23, local time
    double systemIdle = 0; // seconds since the last input event

    static double draw(Range range, Random& random);

    // 7:00 to 21:59.
    bool isDay() const { return hour >= 7 && hour <= 21; }
    bool allowsWalk() const { return isDay(); }
    // The user has been idle 1.5 s by day, 3 s at night.
    bool allowsVisit() const { return systemIdle >= (isDay() ? 1.5 : 3.0); }
    // The pause before the next automatic visit.
    Range visitBreakRange(int groupSize) const;
    double visitBreak(int groupSize, Random& random) const
    {
        return draw(visitBreakRange(groupSize), random);
    }
    // The pause after an idle gesture.
    Range gestureBreakRange() const;
    double gestureBreak(Random& random) const { return draw(gestureBreakRange(), random); }
    // The candidates for a cat's next idle action: a long activity first and after every short gesture
    // (never the last long activity again, play only by day), short gestures after a long activity (the
    // livelier ones only by day).
    QList<Gesture> gestures(std::optional<Gesture> after, std::optional<Gesture> lastLongActivity) const;
};

// sit, play, grooming and restBreak.
bool isLongActivity(DeskRoutine::Gesture gesture);
