// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/geometry/DeskCatBody.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "platform/Geometry.h"

#include <QUuid>

#include <optional>

// The ground the cats stand on, as an area placing a cat or reading where the cats stand asks it.
// `GroundLayering` answers it.
class CatGround {
public:
    // Where `cat` goes toward `target` inside `area` for `motion`, around the other cats standing there;
    // none while it has no companions or no body on the ground.
    virtual std::optional<Point> groundPosition(const QUuid& cat, Point target, const Rect& area,
                                                const DeskGroundMotion& motion) = 0;
    // The cat's body on the ground; none while it has none there. With `reservingLanding` a main cat
    // moving into its corner still counts.
    virtual std::optional<DeskCatBody> groundBody(const QUuid& cat, bool reservingLanding) const = 0;

protected:
    ~CatGround() = default;
};
