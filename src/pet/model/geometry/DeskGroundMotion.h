// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a cat is being moved on the ground.
struct DeskGroundMotion {
    enum class Kind { route, drag, placement };
    Kind kind = Kind::placement;
    int token = 0; // route only: identifies one route

    static DeskGroundMotion route(int token) { return {Kind::route, token}; }
    static DeskGroundMotion drag() { return {Kind::drag, 0}; }
    static DeskGroundMotion placement() { return {Kind::placement, 0}; }
    bool operator==(const DeskGroundMotion&) const = default;
};
