// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/model/DeskLampSettings.h"

#include <algorithm>
#include <cmath>

DeskLampSettings DeskLampSettings::normalized() const
{
    DeskLampSettings result = *this;
    // Finiteness is tested before clamping because clamp would let NaN through and turn infinity
    // into a bound: 120 becomes 100, but infinity becomes 85.
    result.brightness = std::isfinite(brightness) ? std::clamp(brightness, 0.0, 100.0) : 85.0;
    result.temperature = std::isfinite(temperature) ? std::clamp(temperature, 2000.0, 4000.0) : 2700.0;
    return result;
}

QJsonObject DeskLampSettings::message() const
{
    return {{QStringLiteral("on"), on},
            {QStringLiteral("brightness"), brightness},
            {QStringLiteral("temperature"), temperature}};
}
