// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

class CatNap;
class Clock;
class DeskCat;

// Falling asleep and waking up, the part every cat has: the cat's CatNap changes, its page hears "nap"
// or the "wake" action, the yawn and wake sounds play. What differs between cats is what the part is
// built with: their volumes, what a cat stops before a nap, what it notes once awake, and the sounds it
// can stop (a companion's sounds end by themselves).
class CatSleep {
public:
    struct Voice {
        double yawn = 0;
        // The yawn of an automatic nap; none: it naps silently.
        std::optional<double> automaticYawn;
        // Woken by the user.
        double wake = 0;
    };
    struct Shape {
        Clock* clock = nullptr;
        Voice voice;
        // Whether the cat can be heard now.
        std::function<bool()> audible;
        std::function<void(const QString& name, double volume)> play;
        // None: its sounds are not stopped.
        std::function<void(const QString& name)> stop;
        // What it does stops before a nap; none: nothing to stop.
        std::function<void()> settle;
        // It woke at `at` (uptime).
        std::function<void(double at)> woke;
        // After either change; `fromAutomaticNap` when an automatic nap ended.
        std::function<void(bool fromAutomaticNap)> changed;
    };

    CatSleep(DeskCat& cat, CatNap& nap, Shape shape);

    // A nap begins (automatic or asked for) or ends; nothing happens unless it changes the stage.
    void set(bool sleeping, bool automatic);
    // The user's switch: asleep if awake, else awake with the wake sound.
    void toggle();

private:
    DeskCat& cat;
    CatNap& nap;
    Shape shape;
};
