#pragma once

#include <QHash>

#include <cstdint>

// Which displays are covered by a full-screen window, with a short grace
// period after the window goes away so that cats do not flash.
struct DeskFullScreen {
    // Display number -> uptime until which its cats stay hidden (+inf while covered).
    QHash<uint32_t, double> restoreAt;

    static constexpr double pollInterval = 1.0;

    bool contains(uint32_t display) const { return restoreAt.contains(display); }
};
