// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QJsonObject>

#include <limits>
#include <optional>

// The petting-stroke recogniser of one cat: turns pointer positions over the cat into the stroke samples
// its page reads. At most 32 moving samples a second; a resting pointer sends a still sample every 0.14 s.
struct DeskStrokeInput {
    // The last position that produced a moving sample; none while no stroke is in progress.
    std::optional<Point> point;
    // Uptime of the last sample.
    double sentAt = -std::numeric_limits<double>::infinity();

    // `position` in window points (origin bottom left) of a window `height` points high; `time` is uptime.
    // A sample {"x", "y" from the top, "moved"} or none when there is nothing to send yet.
    std::optional<QJsonObject> sample(Point position, double height, double time);
    // Ends the stroke; true when one was in progress.
    bool reset();
};
