// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatRecords.h"
#include "platform/Geometry.h"

#include <optional>

enum class DeskToy;
struct PetMenuState;
struct ScreenInfo;

// What a menu or the control center asks of one cat. The main cat and every companion answer it, so a
// command reaches the cat it names without asking which cat that is.
class DeskCatActions {
public:
    virtual ~DeskCatActions() = default;

    // The cat's part of a menu snapshot: ready, hat, motion, sleep, name and nest.
    virtual void describe(PetMenuState& state) const = 0;
    // The cat's head box in screen points; none while it is not on screen.
    virtual std::optional<Rect> contextMenuHead() const = 0;

    virtual void stroke() = 0;
    // Play with `toy`: the main cat chases the desk toy, a companion bows to play.
    virtual void play(DeskToy toy) = 0;
    virtual void toggleWalk() = 0;
    virtual void toggleSleep() = 0;
    virtual void meow() = 0;
    virtual void reload() = 0;
    virtual void playHat(bool flag) = 0;
    virtual void playProfession() = 0;
    virtual void giveNest(DeskNest nest) = 0;
    virtual void moveTo(const ScreenInfo& screen) = 0;
    // The cat takes its edited profile (`old` is the one it had): its records, panel, page and look.
    virtual void applyProfile(const DeskCatProfile& old, const DeskCatProfile& changed) = 0;
};
