// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/geometry/DeskCatCorner.h"
#include "platform/Screens.h"

#include <functional>
#include <optional>

class Clock;
class DeskCat;
class Random;

// The screen corner, the part every cat has: tucking in with the exit motion, peeking out while tucked
// (on its timer or when the pointer comes near), coming out beside the corner with the enter motion, and
// a command that waits for the cat to arrive. Where the cat is tucked and the motion playing are its
// DeskCat's corner state. What differs between cats is what the part is built with: where the ground
// puts the cat beside the corner, and whether a finished enter motion is taken by something else.
class CatCorner {
public:
    struct Shape {
        const Clock* clock = nullptr;
        Random* random = nullptr;
        std::function<std::optional<ScreenInfo>(Point)> screenNear;
        // The cat's size factor.
        std::function<double()> scale;
        // Puts the panel at `wanted` on the work area `work`, where the ground lets it stand.
        std::function<void(Point wanted, const Rect& work)> place;
        // The user holds the cat; mouse buttons held anywhere.
        std::function<bool()> held;
        std::function<int()> pressedMouseButtons;
        // An enter motion ended: true when something else takes the cat instead of a waiting command.
        std::function<bool()> arrivalTaken = [] { return false; };
    };
    // How leave() ended.
    enum class Left { notTucked, atOnce, animated };

    CatCorner(DeskCat& cat, Shape shape);

    bool isTucked() const;
    // Coming out with the enter motion.
    bool isEmerging() const;
    const std::optional<DeskCatCorner::Animation>& animation() const;

    // Moves the panel to `origin` and plays `motion`, the panel having stood at `from` (its origin unless
    // given).
    void start(DeskCatCorner::Motion motion, DeskCatCorner::Reason reason, Point origin,
               std::optional<Point> from = std::nullopt);
    // The motion ended: the enter motion runs the waiting command, others hide the tucked cat until its
    // next peek.
    void finish();
    // Forgets the motion (and a waiting command) without playing it out.
    void clear();
    // Into the corner of `screen`, with the exit motion from `from` (the panel's origin unless given).
    void tuckIn(const ScreenInfo& screen, std::optional<Point> from = std::nullopt);
    // Out of the corner beside it; with the enter motion when `animated` and, asked once out,
    // `canAnimate`. Not tucked and not `animated`, an enter motion under way stops.
    Left leave(bool animated, const std::function<bool()>& canAnimate, DeskCatCorner::Reason reason);
    // Runs `command` once the enter motion under way arrives: false when none is under way.
    bool awaitArrival(std::function<void()> command);
    // The corner tick for a tucked cat that `mayShow` itself: finishes a motion past its deadline, peeks
    // when the pointer approaches (`ownsApproach`) or the next peek is due, withdraws a watching peek when
    // the pointer leaves. `allowed` says corner behaviour may run.
    void poll(double at, Point mouse, bool allowed, bool ownsApproach, bool mayShow);

private:
    double now() const;

    DeskCat& cat;
    Shape shape;
    std::function<void()> arrival;
};
