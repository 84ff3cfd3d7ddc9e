// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's stored switches.
#include "app/maincat/MainCatSwitches.h"

#include "pet/cat/MainCatState.h"
#include "platform/Preferences.h"

// Holds three stored choices in memory and writes each back to the preferences when it changes.
// The automatic switch and the idle delay are also passed on to the cat's state through keep(), on
// reading and on each change, while click-through is only held and stored here.
void MainCatSwitches::readSwitches(Preferences* stored)
{
    automatic = stored->boolValue(QStringLiteral("automatic")).value_or(true);
    // Only the stored values of the choices count; 0 chooses "off".
    if (const auto seconds = stored->intValue(QStringLiteral("idleSleepSeconds"))) {
        // The narrowed value is compared with the full one: 4294967296 would narrow to 0 and pass
        // for "off". Without a match the delay stays as it was.
        if (const auto choice = fromRaw<DeskIdleSleep>(int(*seconds));
            choice && *seconds == rawValue(*choice))
            idleNap = *choice;
    }
    passThrough = stored->boolean(QStringLiteral("clickThrough"));
    keep();
}

void MainCatSwitches::keep()
{
    state->setSwitches(automatic, rawValue(idleNap));
}

void MainCatSwitches::toggleAutomatic()
{
    automatic = !automatic;
    defaults->set(QStringLiteral("automatic"), automatic);
    keep();
    // Scheduled after keep(), so the state already has the new switch.
    state->scheduleWalk(true);
    emit automaticChanged();
}

void MainCatSwitches::setIdleSleep(DeskIdleSleep delay)
{
    idleNap = delay;
    defaults->set(QStringLiteral("idleSleepSeconds"), rawValue(delay));
    keep();
    emit idleSleepChosen(delay);
}

void MainCatSwitches::toggleClickThrough()
{
    passThrough = !passThrough;
    defaults->set(QStringLiteral("clickThrough"), passThrough);
}
