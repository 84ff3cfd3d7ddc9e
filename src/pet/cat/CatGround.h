#pragma once

#include "pet/model/geometry/DeskGroundMotion.h"
#include "platform/Geometry.h"

#include <QUuid>

#include <optional>

// The ground the cats stand on, as an area placing a cat asks it. `GroundLayering` answers it.
class CatGround {
public:
    // Where `cat` goes toward `target` inside `area` for `motion`, around the other cats standing there;
    // none while it has no companions or no body on the ground.
    virtual std::optional<Point> groundPosition(const QUuid& cat, Point target, const Rect& area,
                                                const DeskGroundMotion& motion) = 0;

protected:
    ~CatGround() = default;
};
