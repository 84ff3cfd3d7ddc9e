// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskTabletSample.h"
#include "platform/TabletEvents.h"

#include <limits>
#include <optional>

// The pen state of the tablet monitor: sorts pointer events into proximity, pen points and plain mouse
// events and keeps the one current sample. Times are seconds of system uptime.
class DeskTabletPen {
public:
    void receive(const TabletEvent& event, double now);
    // The sample, or none; 8 s without a pen event forgets the pen.
    std::optional<DeskTabletSample> current(double now);
    // Forgets the pen.
    void reset();
    bool hasSample() const { return sample.has_value(); }

private:
    void proximity(const TabletEvent& event, double now);
    void penPoint(const TabletEvent& event, double now);
    void plainMouse(const TabletEvent& event, double now);

    std::optional<int> device;
    bool eraser = false;
    std::optional<DeskTabletSample> sample;
    double lastEvent = -std::numeric_limits<double>::infinity();
};
