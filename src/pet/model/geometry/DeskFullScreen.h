// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"
#include "platform/WindowList.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <cstdint>
#include <optional>

// Which displays are covered by a full-screen window, with a short grace
// period after the window goes away so that cats do not flash.
struct DeskFullScreen {
    // One connected display.
    struct Display {
        uint32_t id = 0;
        Rect bounds;
        // `bounds` less the screen's safe-area insets (none on this platform).
        Rect safeBounds;
        // The visible frame.
        Rect desktopBounds;

        Display() = default;
        Display(uint32_t id, const Rect& frame, const Rect& visibleFrame);
        // Whether a window rectangle covers the display.
        bool isCovered(const Rect& window) const;
    };

    // Display number -> uptime until which its cats stay hidden (+inf while covered).
    QHash<uint32_t, double> restoreAt;

    static constexpr double pollInterval = 1.0;
    static constexpr double grace = 1.25;

    bool contains(uint32_t display) const { return restoreAt.contains(display); }

    // The covered displays on a window list (front to back) of the given applications' windows; none when
    // the list could not be read.
    static std::optional<QSet<uint32_t>> coveringDisplays(const QList<Display>& displays,
                                                          const std::optional<QList<WindowInfo>>& windows,
                                                          const QSet<qint64>& applications);
    void update(const std::optional<QSet<uint32_t>>& covering, const QSet<uint32_t>& connected, double at);
};
