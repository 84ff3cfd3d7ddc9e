// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <optional>

// The main cat's panel as the desk activities and the ground ask it: the screen or display near a point,
// keeping an origin inside an area, its size after a prop came or went or a study ended, and its stored
// place. `MainPanel` answers it.
class CatPanelPlace {
public:
    virtual std::optional<ScreenInfo> screenNearPoint(Point point) const = 0;
    // The screen near a point when it is a numbered display.
    virtual std::optional<ScreenInfo> displayNearPoint(Point point) const = 0;
    // The frame of the display nearest a point; the panel's without one.
    virtual Rect displayFrameNear(Point point) const = 0;
    // `origin` clamped into `area`, `margin` points inside, for the panel's size.
    virtual Point clamp(Point origin, const Rect& area, double margin) const = 0;
    // The panel takes the size of what is out; with `save` its place is stored.
    virtual void resizeOverlay(bool save) = 0;
    // The panel's frame after study, from its frame before it.
    virtual Rect restingFrame(const Rect& before) const = 0;
    virtual void savePosition() = 0;

protected:
    ~CatPanelPlace() = default;
};
