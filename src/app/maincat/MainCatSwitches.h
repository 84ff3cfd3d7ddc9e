// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/model/DeskIdleSleep.h"

#include <QObject>

class MainCatState;
class Preferences;

// The main cat's stored switches: its automatic walks and naps ("automatic"), the idle nap's delay
// ("idleSleepSeconds") and click-through ("clickThrough"). What the areas ask of them (automatic walks,
// the idle delay) it keeps in the main cat's state.
class MainCatSwitches : public QObject {
    Q_OBJECT
public:
    MainCatSwitches(Preferences* defaults, MainCatState* state) : defaults(defaults), state(state) {}

    // Reads the stored values; a value of another type counts as missing.
    void readSwitches(Preferences* defaults);

    bool isAutomatic() const { return automatic; }
    // Switched and stored; the first automatic walk is scheduled anew.
    void toggleAutomatic();
    DeskIdleSleep idleSleep() const { return idleNap; }
    void setIdleSleep(DeskIdleSleep delay);
    bool clickThrough() const { return passThrough; }
    void toggleClickThrough();

signals:
    // Automatic behaviour was switched; the idle nap's delay was chosen.
    void automaticChanged();
    void idleSleepChosen(DeskIdleSleep delay);

private:
    void keep();

    Preferences* defaults;
    MainCatState* state;
    DeskIdleSleep idleNap = DeskIdleSleep::thirtySeconds;
    bool automatic = true;
    bool passThrough = false;
};
