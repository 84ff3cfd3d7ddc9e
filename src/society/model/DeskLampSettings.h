// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

// The corner lamp: switched on or off, brightness in percent, colour temperature in kelvin.
struct DeskLampSettings {
    bool on = true;
    double brightness = 85;
    double temperature = 2700;

    // Brightness within 0...100 and temperature within 2000...4000; a value that is not finite gives the
    // default.
    DeskLampSettings normalized() const;
    // {"on", "brightness", "temperature"} as they are.
    QJsonObject message() const;

    bool operator==(const DeskLampSettings&) const = default;
};
