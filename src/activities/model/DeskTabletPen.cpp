// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskTabletPen.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps one current pen sample from a mixed stream of tablet and mouse events. Each event goes to
// one of three handlers, which share the device, the eraser flag, the sample and the time of the
// last pen event. Reading the sample can also expire it.
constexpr double kPenTimeout = 8;
constexpr double kStrayDelay = 0.12;
constexpr double kStrayDistance = 3;

} // namespace

void DeskTabletPen::receive(const TabletEvent& event, double now)
{
    using Type = TabletEvent::Type;
    using Subtype = TabletEvent::Subtype;
    // Proximity is tested first because a mouse event can carry it as a subtype.
    if (event.type == Type::tabletProximity ||
        (event.type != Type::tabletPoint && event.subtype == Subtype::tabletProximity))
        proximity(event, now);
    else if (event.type == Type::tabletPoint || event.subtype == Subtype::tabletPoint)
        penPoint(event, now);
    else
        plainMouse(event, now);
}

void DeskTabletPen::proximity(const TabletEvent& event, double now)
{
    if (event.pointer != TabletEvent::Pointer::pen && event.pointer != TabletEvent::Pointer::eraser)
        return;
    if (event.entering) {
        device = event.device;
        eraser = event.pointer == TabletEvent::Pointer::eraser;
        lastEvent = now;
        sample = DeskTabletSample{event.location, 0, eraser};
    } else if (device == event.device) {
        // Another device leaving does not clear the current pen.
        reset();
    }
}

void DeskTabletPen::penPoint(const TabletEvent& event, double now)
{
    // Points do not say which end is used, so the flag set on entering is kept only while the
    // device stays the same.
    const bool flag = device == event.device && eraser;
    const double raw = event.type == TabletEvent::Type::leftUp ? 0 : event.pressure;
    device = event.device;
    eraser = flag;
    lastEvent = now;
    const double pressure = std::isfinite(raw) ? std::clamp(raw, 0.0, 1.0) : 0;
    sample = DeskTabletSample{event.location, pressure, flag};
}

void DeskTabletPen::plainMouse(const TabletEvent& event, double now)
{
    if (!sample)
        return;
    // Lifting the pen ends the pressure but keeps the position, and does not refresh the pen time.
    if (event.type == TabletEvent::Type::leftUp && sample->pressure > 0) {
        sample->pressure = 0;
        return;
    }
    if (event.type == TabletEvent::Type::leftDown) {
        reset();
        return;
    }
    // A mouse event within 0.12 s and 3 points of the sample is taken as the pen's own echo; one
    // beyond either limit drops the pen.
    const Point offset = event.location - sample->position;
    if (now - lastEvent > kStrayDelay || std::hypot(offset.x, offset.y) > kStrayDistance)
        reset();
}

std::optional<DeskTabletSample> DeskTabletPen::current(double now)
{
    if (!sample)
        return std::nullopt;
    if (now - lastEvent >= kPenTimeout) {
        reset();
        return std::nullopt;
    }
    return sample;
}

void DeskTabletPen::reset()
{
    device.reset();
    eraser = false;
    sample.reset();
    lastEvent = -std::numeric_limits<double>::infinity();
}
