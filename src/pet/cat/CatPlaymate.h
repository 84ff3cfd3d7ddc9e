// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/cat/CatHolds.h"
#include "platform/Geometry.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// The main cat as the desk activities and the agents' notices ask it: whether it is free, asleep or greeted,
// calling it out for a toy, the keyboard, study, a notice or a sound, strokes and touches on it, and the
// walk home after pointer play. The main cat's calls (`MainCat::calls()`) answer it.
class CatPlaymate {
public:
    // Whether none of `asked` holds the cat now; see CatHoldSets for the questions asked.
    virtual bool isFree(CatHolds asked) const = 0;
    // The user is active: a cat yawning on its way to an automatic nap wakes.
    virtual void wakeFromAutomaticYawn() = 0;
    // Ends a nap or a yawn.
    virtual void wake() = 0;
    // Asleep (not yawning) and on screen.
    virtual bool asleepOnScreen() const = 0;
    // The cat is the guest a visit's greeting is for.
    virtual bool greetedOnVisit() const = 0;
    // The user touched the cat at uptime `at`.
    virtual void noteInteraction(double at) = 0;
    // Runs `again` once the cat is out of the screen corner; false when it is not on its way out.
    virtual bool waitForCornerArrival(std::function<void()> again) = 0;
    // The cat leaves the corner at once and the study closes.
    virtual void callOut() = 0;
    // Called back by a sound: out of the corner and study, no longer hidden by the user, awake.
    virtual void recall() = 0;
    // Shown, awake and standing for a toy or the keyboard, the other put away.
    virtual void comeToToy() = 0;
    virtual void comeToKeyboard() = 0;
    // Out for study: out of its corner, the reminder motion and the cursor toy ended, no walk, awake.
    virtual void comeToStudy() = 0;
    // A new first notice calls the cat out of its corner when it may come.
    virtual void recallForNotice() = 0;
    // Turns to a notice: it stops walking, wakes, and its idle routine waits.
    virtual void turnToNotice() = 0;
    virtual void scheduleWalk(bool first) = 0;
    // The desk keyboard's area in panel points the page reports; none without a keyboard.
    virtual const std::optional<Rect>& keyboardArea() const = 0;
    // A stroke sample at a panel point; none while throttled.
    virtual std::optional<QJsonObject> strokeSample(Point position, double height, double at) = 0;
    // The stroke on the cat ends; true when one was under way.
    virtual bool resetStroke() = 0;
    // The cat may start a walk, interrupting an idle gesture.
    virtual bool availableForWalk() const = 0;
    // Starts a walk record; answers its token.
    virtual int beginWalk(const QString& action, Point start, const Rect& screen) = 0;

protected:
    ~CatPlaymate() = default;
};
