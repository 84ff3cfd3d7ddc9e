// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/views/DeskLampControlsModel.h"

#include <cmath>

// Keeps the lamp value on show and turns edits into requests. The three setters copy value_,
// change one field and hand the copy to onChange without storing it; setValue() alone stores, and
// signals only when the value differs.
void DeskLampControlsModel::setValue(const DeskLampSettings& value)
{
    if (value == value_)
        return;
    value_ = value;
    emit valueChanged();
}

void DeskLampControlsModel::setOn(bool on)
{
    DeskLampSettings changed = value_;
    changed.on = on;
    onChange(changed);
}

void DeskLampControlsModel::setBrightness(double brightness)
{
    DeskLampSettings changed = value_;
    changed.brightness = brightness;
    onChange(changed);
}

void DeskLampControlsModel::setTemperature(double temperature)
{
    DeskLampSettings changed = value_;
    changed.temperature = temperature;
    onChange(changed);
}

QString DeskLampControlsModel::valueText(double value, const QString& suffix)
{
    // Cuts toward zero, so 85.9 reads 85. NaN and infinity read 0, because converting them to an
    // integer is undefined.
    return QString::number(std::isfinite(value) ? qint64(std::trunc(value)) : 0) + suffix;
}
