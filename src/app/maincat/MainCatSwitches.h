// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/model/DeskIdleSleep.h"

#include <functional>

class Preferences;

// The main cat's stored switches: its automatic walks and naps ("automatic"), the idle nap's delay
// ("idleSleepSeconds") and click-through ("clickThrough").
class MainCatSwitches {
public:
    struct Shape {
        Preferences* defaults = nullptr;
        // Automatic behaviour was switched; the idle nap's delay was chosen.
        std::function<void()> automaticChanged;
        std::function<void(DeskIdleSleep delay)> idleSleepChanged;
        // Either was read or changed: what the areas ask of the cat's state follows.
        std::function<void(bool automatic, DeskIdleSleep delay)> changed;
    };

    explicit MainCatSwitches(Shape shape) : shape(std::move(shape)) {}

    // Reads the stored values; a value of another type counts as missing.
    void readSwitches(Preferences* defaults);

    bool isAutomatic() const { return automatic; }
    void toggleAutomatic();
    DeskIdleSleep idleSleep() const { return idleNap; }
    void setIdleSleep(DeskIdleSleep delay);
    bool clickThrough() const { return passThrough; }
    void toggleClickThrough();

private:
    Shape shape;
    DeskIdleSleep idleNap = DeskIdleSleep::thirtySeconds;
    bool automatic = true;
    bool passThrough = false;
};
