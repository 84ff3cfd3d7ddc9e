#pragma once

#include "platform/Geometry.h"

// The pointer-shake detector. Not built yet: it keeps no samples and no hunt is ever under way.
struct DeskMouseHunt {
    // Whether a hunt is under way.
    bool update(Point /*position*/, double /*at*/) { return false; }
};
