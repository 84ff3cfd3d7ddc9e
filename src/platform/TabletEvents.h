// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QList>
#include <QString>

#include <optional>

// One pointer event as the tablet monitor sees it: its type, the tablet subtype it carries, and where the
// pointer was when it was handled.
struct TabletEvent {
    enum class Type {
        leftDown,
        leftUp,
        rightDown,
        moved,
        leftDragged,
        rightDragged,
        otherDown,
        otherDragged,
        tabletPoint,
        tabletProximity
    };
    enum class Subtype { none, tabletPoint, tabletProximity };
    enum class Pointer { unknown, pen, cursor, eraser };

    Type type = Type::moved;
    Subtype subtype = Subtype::none;
    int device = 0;
    Pointer pointer = Pointer::unknown; // proximity: the tool that came or went
    bool entering = false;              // proximity: came near (else went away)
    double pressure = 0;                // tablet point: as reported, nominally 0...1
    Point location;                     // the pointer, screen points
};

// What an input device says of itself: enough to tell a pen from a mouse.
struct TabletDeviceDescription {
    struct Axis {
        int number = 0;
        QString label;
        double min = 0;
        double max = 0;
    };
    int id = 0;
    QString name;
    QString toolType;          // the driver's tool type ("STYLUS", "ERASER", "CURSOR", "PAD"), if any
    bool slavePointer = false; // a physical pointing device
    bool touch = false;        // reports touches
    QList<Axis> axes;
};

// A pen tip or eraser among the input devices.
struct TabletPenDevice {
    int id = 0;
    bool eraser = false;
    int pressureAxis = -1; // -1 without one
    double pressureMin = 0;
    double pressureMax = 0;

    // A raw axis value as 0...1 of the axis range; 0 without an axis, for an empty range or a value that
    // is not a number.
    double pressure(double value) const;

    friend bool operator==(const TabletPenDevice&, const TabletPenDevice&) = default;
};

// The pen a device is, if any: a physical pointer whose driver names it a stylus or eraser, else (no tool
// type) whose name says pen, stylus or eraser or which has a pressure axis; never a pad, a cursor puck or
// a touch screen (touches or multi-touch axes).
std::optional<TabletPenDevice> tabletPenDevice(const TabletDeviceDescription& device);
