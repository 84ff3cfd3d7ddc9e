// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QList>

#include <functional>
#include <optional>

// One on-screen window of another process. Rectangles are in screen points.
struct WindowInfo {
    qint64 pid = 0;
    // An application window: normal, dialog or untyped; not a desktop, dock, menu, notification, splash or
    // tooltip.
    bool normalLayer = true;
    double alpha = 1;
    std::optional<Rect> bounds;
};

// The windows on screen, for the full-screen check.
class WindowList {
public:
    virtual ~WindowList() = default;
    // Other processes' windows on the current desktop, front to back; none when the list cannot be read.
    virtual std::optional<QList<WindowInfo>> onScreenWindows() const = 0;
    // Calls `changed` (later, once for a burst) whenever what `onScreenWindows` answers may have changed;
    // answers false when this list cannot tell, and the caller asks again each poll interval. An empty
    // function ends the watch.
    virtual bool watch(std::function<void()> changed)
    {
        (void)changed;
        return false;
    }
};
