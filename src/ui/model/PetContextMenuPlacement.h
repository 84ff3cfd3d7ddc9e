// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the context menu stands next to a cat's head. Screen points, y upwards.

#include "platform/Geometry.h"

#include <QList>

#include <optional>

namespace PetMenuPlacement {

// The largest menu.
inline constexpr Size size{388, 460};

// The cat's head box: shape 0 of `shapes` (centre x, centre y, radius x, radius y, relative to the
// lower-left corner of `frame`), joined with the ear shapes 2 and 3 when `includesEars`. Without a valid
// head shape the whole `frame`.
Rect headBounds(const Rect& frame, const QList<QList<double>>& shapes, bool includesEars);

// The menu's frame beside `head` inside `area` (a screen's visible frame): above the head when there is
// room, else at the wider side, else below, else in the largest strip. None when no strip has any area.
std::optional<Rect> menuFrame(const Rect& head, const Rect& area);

// What an open menu at `frame` does when the head is at `head`: stays, moves to `moveTo`, or closes. A
// menu the head pushed away from `home` (where it opened) goes back there once the head is clear of it,
// so a jump does not leave it hanging above the cat.
struct KeepClear {
    bool dismiss = false;
    std::optional<Rect> moveTo;
};
KeepClear keepClear(const Rect& frame, const Rect& head, const Rect& area, const Rect& home);

} // namespace PetMenuPlacement
