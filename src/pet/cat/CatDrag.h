// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/panel/PetInputView.h"
#include "platform/Screens.h"

#include <functional>
#include <optional>

class DeskCat;

// Press, drag, drop and fall, the part every cat has: a drag holds the cat in the air or pulls its panel
// along the ground and marks the screen whose corner takes it if let go there; a release after a drag
// tucks it in, drops it to the ground, or ends the pull. What differs between cats is what the part is
// built with: the cat's size factor and where the ground puts its panel.
class CatDrag {
public:
    struct Shape {
        // The cat's size factor.
        std::function<double()> scale;
        std::function<std::optional<ScreenInfo>(Point)> screenNear;
        // Moves the panel toward `target` within `area`, where the ground lets it stand.
        std::function<void(Point target, const Rect& area)> place;
        // A walk back under way stops.
        std::function<void()> stopReturn;
    };

    CatDrag(DeskCat& cat, Shape shape);

    // Held by the user between a press and its release.
    bool isHeld() const { return held; }
    void press() { held = true; }
    void letGo() { held = false; }
    // Where a release now would tuck the cat in.
    const std::optional<ScreenInfo>& cornerDrop() const { return corner; }

    // The input view moved the cat: its panel origin `origin`, the pointer at `mouse`.
    void move(Point origin, Point mouse, const PetInputView::Drag& drag);
    // The cat was let go after a drag (lifted or moved on the ground): into the corner through `tuck`, or
    // down to the ground, or the pull ends where it is.
    void drop(const PetInputView::Release& release, const std::function<void(const ScreenInfo&)>& tuck);

private:
    DeskCat& cat;
    Shape shape;
    bool held = false;
    std::optional<ScreenInfo> corner;
};
