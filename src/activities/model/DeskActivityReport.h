// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <optional>

// The desktop-activity report: from the pointer and the system idle time it
// decides whether the user is active, whether desktop input is idle (the loop
// then ticks slowly) and whether the page hears about it.
struct DeskActivityReport {
    // The controller's fields the report reads and writes.
    struct State {
        std::optional<Point> lastMousePosition;
        bool inputIdle = false;
        bool pointerHunting = false;
        double lastInteractionAt = 0;

        friend bool operator==(const State&, const State&) = default;
    };

    // The outcome of one report.
    struct Result {
        State state;
        // The pointer moved at least `moveThreshold` since it last moved.
        bool moved = false;
        // The pointer moved, or some input came within `activeWithin` seconds.
        bool active = false;
        // "pointer" goes to the page.
        bool send = false;
        // `inputIdle` changed: the desktop timer's interval must be chosen again.
        bool refreshTimer = false;
    };

    static constexpr double moveThreshold = 1.25;
    static constexpr double activeWithin = 0.2;
    static constexpr double idleAfter = 3;

    // One report at uptime `at` with the pointer `mouse` (screen points), the seconds since the last input
    // event and the hunting flag; `awake` tells whether the cat is awake.
    static Result report(const State& previous, double at, Point mouse, double systemIdle, bool hunting,
                         bool awake);

    // The pointer's direction from the cat for the page: 1 is about the cat's own extent, never
    // longer than 1; y grows upwards.
    static Point pointerDirection(Point mouse, const Rect& panel, double scale);
};
