// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QJsonObject>

// One pen sample: where the pen is (screen points), how hard it presses (0...1) and whether the eraser end
// is used.
struct DeskTabletSample {
    Point position;
    double pressure = 0;
    bool eraser = false;

    // {"x", "y", "pressure", "eraser"} with x and y the direction of `position` in `display`.
    QJsonObject payload(const Rect& display) const;

    // The point relative to the rectangle's centre, the edges at -1 and 1 (a side shorter than 1 counts
    // as 1), each coordinate limited to -1...1; y > 0 above the centre.
    static Point direction(Point point, const Rect& rect);

    bool operator==(const DeskTabletSample&) const = default;
};
