// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's stored switches.
#include "app/maincat/MainCatSwitches.h"

#include "platform/Preferences.h"

void MainCatSwitches::readSwitches(Preferences* stored)
{
    automatic = stored->boolValue(QStringLiteral("automatic")).value_or(true);
    // Only the stored values of the choices count; 0 chooses "off".
    if (const auto seconds = stored->intValue(QStringLiteral("idleSleepSeconds"))) {
        if (const auto choice = fromRaw<DeskIdleSleep>(int(*seconds));
            choice && *seconds == rawValue(*choice))
            idleNap = *choice;
    }
    passThrough = stored->boolean(QStringLiteral("clickThrough"));
    shape.changed(automatic, idleNap);
}

void MainCatSwitches::toggleAutomatic()
{
    automatic = !automatic;
    shape.defaults->set(QStringLiteral("automatic"), automatic);
    shape.changed(automatic, idleNap);
    shape.automaticChanged();
}

void MainCatSwitches::setIdleSleep(DeskIdleSleep delay)
{
    idleNap = delay;
    shape.defaults->set(QStringLiteral("idleSleepSeconds"), rawValue(delay));
    shape.changed(automatic, idleNap);
    shape.idleSleepChanged(delay);
}

void MainCatSwitches::toggleClickThrough()
{
    passThrough = !passThrough;
    shape.defaults->set(QStringLiteral("clickThrough"), passThrough);
}
