// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/cat/CatHolds.h"
#include "platform/Geometry.h"

#include <QString>

#include <optional>

// The main cat as the areas that send it somewhere ask it: whether it is free, waking it, its walks and
// the user's last touch. `MainCat` answers it.
class CatWalker {
public:
    // A walk or run of the main cat along the ground.
    struct Patrol {
        int token = 0;
        Point start;
        Rect screen;
        QString action;
    };

    // Whether none of `asked` holds the cat now; see CatHoldSets for the questions asked.
    virtual bool isFree(CatHolds asked) const = 0;
    // Ends a nap or a yawn.
    virtual void wake() = 0;
    virtual const std::optional<Patrol>& patrol() const = 0;
    // The next walk or motion token.
    virtual int takeGeneration() = 0;
    // A walk the page was asked to play elsewhere (with "meet"); it ends like every walk.
    virtual void startPatrol(const Patrol& patrol) = 0;
    virtual void stopWalk(bool preservingDrag) = 0;
    // Plays a named action; answers the token of the performance it runs, if any.
    virtual std::optional<int> playAction(const QString& name) = 0;
    virtual void scheduleWalk(bool first) = 0;
    // Starts a walk record; answers its token.
    virtual int beginWalk(const QString& action, Point start, const Rect& screen) = 0;
    // Automatic walks are on; the next one is due at this uptime.
    virtual bool isAutomatic() const = 0;
    virtual double nextWalk() const = 0;
    virtual bool isAwake() const = 0;
    // The pointer is near the shown cat's toy.
    virtual bool pointerNearToy(Point mouse) const = 0;
    // The user touched a cat at `at` (uptime).
    virtual void noteInteraction(double at) = 0;
    // The idle delay before the cats fall asleep, seconds (0: never).
    virtual int idleSleepDelay() const = 0;

protected:
    ~CatWalker() = default;
};
