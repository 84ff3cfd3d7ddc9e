// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QVarLengthArray>

// One cat window seen as a few vertical discs standing on the ground plane.
// Ground coordinates: x is the screen x, the depth is the screen y / -0.36
// (growing toward the viewer, i.e. down the screen).
struct DeskCatBody {
    static constexpr double depthProjection = 0.36;

    struct Disc {
        Point center; // ground coordinates
        double radius = 0;
        double bottom = 0; // vertical extent above the floor, in points
        double top = 0;

        // The vertical extents overlap strictly; discs that only touch do not.
        bool sharesHeight(const Disc& other) const { return top > other.bottom && other.top > bottom; }

        friend bool operator==(const Disc&, const Disc&) = default;
    };
    // Front, middle, rear, then the nest when shown.
    using Discs = QVarLengthArray<Disc, 4>;

    Point origin;      // window origin, screen coordinates
    Size size;         // window size
    double scale = 1;  // the cat's size factor
    double yaw = 0;    // heading in radians: 0 toward the viewer, +pi/2 to the right
    double lying = 0;  // 0 standing ... 1 lying down
    double lift = 0;   // raised off the floor, in units of 76 x scale
    bool nest = false; // the nest is shown under the cat

    // Screen y of the floor line under the cat.
    double floor() const { return origin.y + 34 * scale; }
    Discs discs() const;

    static Point ground(Point screen) { return {screen.x, screen.y / -depthProjection}; }
    static Point screen(Point ground) { return {ground.x, ground.y * -depthProjection}; }
};
