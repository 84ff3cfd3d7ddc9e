// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskActivityReport.h"

#include <algorithm>
#include <cmath>

// Turns one tick's pointer position and idle time into a new state and a decision whether the page
// is told; pointerDirection() separately scales the pointer's offset for such a message. Neither
// keeps anything between calls, so the caller must pass the returned state back as `previous`. A
// move below the threshold leaves the stored position alone, so slow steps add up until they
// count.
DeskActivityReport::Result DeskActivityReport::report(const State& previous, double at, Point mouse,
                                                      double systemIdle, bool hunting, bool awake)
{
    Result r;
    r.state = previous;
    if (!previous.lastMousePosition || distance(mouse, *previous.lastMousePosition) >= moveThreshold) {
        r.moved = true;
        r.active = true;
        r.state.lastInteractionAt = at;
        r.state.lastMousePosition = mouse;
        r.state.inputIdle = false;
    } else {
        // Between the two limits both flags are false: 1 second of idle time is neither active nor
        // idle.
        r.active = systemIdle < activeWithin;
        r.state.inputIdle = systemIdle >= idleAfter;
    }
    r.send = r.moved || (r.active && !awake) || hunting != previous.pointerHunting;
    r.state.pointerHunting = hunting;
    r.refreshTimer = r.state.inputIdle != previous.inputIdle;
    return r;
}

Point DeskActivityReport::pointerDirection(Point mouse, const Rect& panel, double scale)
{
    const double x = (mouse.x - panel.midX()) / (356 * scale * 0.55);
    const double y = (mouse.y - (panel.minY() + 0.55 * 272 * scale)) / (272 * scale * 0.64);
    // The floor of 1 shortens far offsets and leaves near ones alone: (3, 4) becomes (0.6, 0.8),
    // while (0.3, 0.4) stays as it is.
    const double length = std::max(1.0, std::hypot(x, y));
    return {x / length, y / length};
}
