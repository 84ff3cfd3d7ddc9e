// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TabletEvents.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Decides from an input device's own description whether it is a pen, and scales that pen's raw
// pressure readings to 0...1. Touch devices drop out first, then the driver's tool type decides,
// and words in the device name count only without one. The axis range stored during this choice is
// what the pressure conversion divides by.
bool hasWord(const QString& name, const char* pattern)
{
    return name.contains(
        QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
}

} // namespace

double TabletPenDevice::pressure(double value) const
{
    const double width = pressureMax - pressureMin;
    if (pressureAxis < 0 || !std::isfinite(value) || !std::isfinite(width) || width <= 0)
        return 0;
    const double fraction = (value - pressureMin) / width;
    // The subtraction can overflow even for finite input, hence the second check. With a range of
    // 0 to 2048, 512 gives 0.25 and 3000 is clamped to 1.
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
}

std::optional<TabletPenDevice> tabletPenDevice(const TabletDeviceDescription& device)
{
    if (!device.slavePointer || device.touch)
        return std::nullopt;
    // Touch screens as XInput 2.1 lists them: multi-touch axes.
    for (const auto& axis : device.axes)
        if (axis.label.startsWith(QLatin1String("Abs MT ")))
            return std::nullopt;
    const QString tool = device.toolType.trimmed().toUpper();
    bool eraser = false;
    if (!tool.isEmpty()) {
        if (tool != QLatin1String("STYLUS") && tool != QLatin1String("ERASER"))
            return std::nullopt;
        eraser = tool == QLatin1String("ERASER");
    } else {
        // Tested before the pen words, so a "Pen Pad" is refused although its name also says pen.
        if (hasWord(device.name, "\\b(pad|cursor|puck|touch|finger|mouse)\\b"))
            return std::nullopt;
        eraser = hasWord(device.name, "\\beraser\\b");
    }
    TabletPenDevice pen;
    pen.id = device.id;
    pen.eraser = eraser;
    for (const auto& axis : device.axes) {
        if (axis.label == QLatin1String("Abs Pressure")) {
            pen.pressureAxis = axis.number;
            pen.pressureMin = axis.min;
            pen.pressureMax = axis.max;
            break;
        }
    }
    if (tool.isEmpty() && pen.pressureAxis < 0 && !hasWord(device.name, "\\b(pen|stylus|eraser)\\b"))
        return std::nullopt;
    return pen;
}
