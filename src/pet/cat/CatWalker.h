#pragma once

#include "pet/cat/CatHolds.h"
#include "platform/Geometry.h"

#include <QString>

#include <optional>

// The main cat as the areas that send it somewhere ask it: whether it is free, waking it, and its walks.
// `MainCat` answers it.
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
    virtual void scheduleWalk(bool first) = 0;

protected:
    ~CatWalker() = default;
};
