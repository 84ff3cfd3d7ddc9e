// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/geometry/DeskCatBody.h"

#include <cmath>
#include <span>

// Moves one cat body among the discs of the other cats. Origins in and out are
// window origins in screen coordinates; motion and overlap are measured on the
// ground plane. Every answered origin is bounded to the given area.
class DeskCatGround {
public:
    using Obstacles = std::span<const DeskCatBody::Disc>;

    struct Move {
        Point origin;         // the new window origin
        bool contact = false; // stopped or deflected by an obstacle

        friend bool operator==(const Move&, const Move&) = default;
    };
    // One step of a walk and the avoidance side to keep (-1, 0 or +1).
    struct Step {
        Move move;
        double side = 0;
    };

    // Ground length of one point across and one point up the screen, plus 0.1.
    static inline const double windowRounding = std::hypot(1.0, 1.0 / DeskCatBody::depthProjection) + 0.1;

    static constexpr double acceptance = 0.15;
    static constexpr double clearance = 2;
    static constexpr double defaultLimit = 320;

    // The origin moved so that a window of `size` lies inside `rect` (the lower
    // bound wins when it cannot).
    static Point bounded(Point origin, Size size, const Rect& rect);
    // The deepest overlap of the body with the obstacles, 0 when none.
    static double penetration(const DeskCatBody& body, Obstacles obstacles);
    // The free origin nearest to `target`, searched in rings of 8 up to `limit`.
    static Point placement(const DeskCatBody& body, Point target, Obstacles obstacles, const Rect& area,
                           double limit = defaultLimit);
    // One push of at most `maximum` ground units out of the deepest overlap.
    static Point nudge(const DeskCatBody& body, Obstacles obstacles, const Rect& area, double maximum);
    // Moves toward the target until contact, sliding along what it touches.
    static Move sweep(const DeskCatBody& body, Point target, Obstacles obstacles, const Rect& area);
    // One step of a walk from the route position `from` toward `toward`.
    static Step advance(const DeskCatBody& body, Point toward, Point from, double side, Obstacles obstacles,
                        const Rect& area);
};
