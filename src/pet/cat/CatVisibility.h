// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/geometry/DeskFullScreen.h"

#include <optional>

struct ScreenInfo;

// Whether the cats are on screen, as the areas beside them ask it: hidden by the user, over full-screen
// windows, during do-not-disturb or while the session sleeps. `Visibility` answers it.
class CatVisibility {
public:
    // The main cat is shown.
    virtual bool showingPet() const = 0;
    // Shown outside a study: what is drawn beside it (keys, pen) may show.
    virtual bool showingOutsideStudy() const = 0;
    // The cats may be on screen at all: the loop runs, the user did not hide them, no do-not-disturb, not
    // stream-only.
    virtual bool catsMayShow() const = 0;
    // The corner items hide over a full-screen window on that display (when the user asked for it).
    virtual bool hidesForFullScreenOn(const ScreenInfo& screen) const = 0;
    // A companion on `screen` (none: unknown) is shown: the cats may show and no full-screen window hides
    // that display.
    virtual bool catsShowOn(const std::optional<ScreenInfo>& screen) const = 0;
    // The user hid the cats.
    virtual bool hidden() const = 0;
    virtual bool hiddenForFullScreen() const = 0;
    // Stream-only, or a full-screen window covers the main cat's display: nothing of the cat is presented.
    virtual bool keptOffScreen() const = 0;
    virtual const DeskFullScreen& fullScreenState() const = 0;
    // Applies what is shown again after a change.
    virtual void updateVisibility() = 0;

protected:
    ~CatVisibility() = default;
};
