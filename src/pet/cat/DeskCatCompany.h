// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/geometry/DeskCatBody.h"
#include "platform/Geometry.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class CatNap;
struct ScreenInfo;

// What the cats' shared areas (visits, walks, bonds, the idle routine) ask of one cat. The main cat and
// every companion answer it, so these areas reach a cat through the roster's lookup (`DeskCat::company()`)
// without asking which cat it is.
class DeskCatCompany {
public:
    // What the idle routine may start with the cat: a nap where it stands, an idle gesture, or a walk,
    // visit or follow.
    enum class Idle { inPlace, gesture, away };

    virtual ~DeskCatCompany() = default;

    // The cat is on screen; the display it stands on (none without a panel or display there).
    virtual bool onScreen() const = 0;
    virtual std::optional<ScreenInfo> screen() const = 0;
    // Walks to the panel origin `destination` inside `area` for `action` ("visit", "retreat"): the main
    // cat's page plays the walk, a companion is moved.
    virtual void walkTo(const QString& action, Point destination, const Rect& area) = 0;
    // Stops where it is: the main cat's walk is dropped and its page stops, a companion stops moving.
    virtual void stopWalking() = 0;
    // Stores where the cat stands now.
    virtual void savePlace() = 0;
    // Follows a leader's walk inside `area` as `payload` lays it out; a follow walk under way stops.
    virtual void joinWalk(const QJsonObject& payload, const Rect& area) = 0;
    virtual void stopFollowWalk() = 0;

    // The cat's naps; waking ends a nap or a yawn.
    virtual const CatNap& nap() const = 0;
    virtual void wake() = 0;
    // The routine's nap tick: the cat naps once left alone `delay` seconds (0: never); `systemIdle` is
    // the seconds since the user last used the machine.
    virtual void napWhenIdle(double systemIdle, int delay, double at) = 0;
    virtual bool mayIdle(Idle what) const = 0;
    // It may be welcomed after the user's absence.
    virtual bool mayBeWelcomed() const = 0;
    // A meal (the bonds' `feedCat`): whether the cat may be fed now; once it may, `waitForCorner` runs
    // `then` when the cat has finished moving to or from its corner and answers whether it waits; then
    // `readyForFood` takes it out of the corner, its walk, visit or nap, false when it cannot eat after all.
    virtual bool mayBeFed() const = 0;
    virtual bool waitForCorner(std::function<void()> then) = 0;
    virtual bool readyForFood() = 0;
    // Petting from a menu (the bonds' `stroke`): the cat stops what it does, the main cat its walk, a
    // companion its visit and movement once out of its corner (it runs `then` on arriving and answers
    // whether it waits). After any petting `putOffWalk` sets the main cat's next walk again; a
    // companion's walks wait with its idle routine.
    virtual bool stopToBeStroked(std::function<void()> then) = 0;
    virtual void putOffWalk() = 0;
    // Takes a note written for it (the main cat by the planner's reminder motion); whether it does.
    virtual bool takeNote() = 0;
    // Its page plays with the desk toy.
    virtual bool playsWithDeskToy() const = 0;
    // Its body on the ground (where it stands, its size and pose, whether it nests), none while it is
    // out of the cats' ground (tucked, away in study, moving to its corner unless `reservingLanding`).
    virtual std::optional<DeskCatBody> groundBody(bool reservingLanding) const = 0;
    // Where it stands on the ground while it is held, lifted or sliding back after a drop; none otherwise.
    virtual std::optional<Point> dragGroundOrigin() const = 0;
};
