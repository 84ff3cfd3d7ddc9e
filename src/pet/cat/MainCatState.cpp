// SPDX-License-Identifier: GPL-3.0-or-later
// What the main cat is doing, held by every area that asks or sends it.
#include "pet/cat/MainCatState.h"

#include "platform/Clock.h"
#include "platform/Random.h"

MainCatState::MainCatState(CatNap::Shape naps, Clock* clock, Random* random, QObject* parent)
    : QObject(parent), clock(clock), random(random), sleep(naps, random)
{
}

int MainCatState::beginWalk(const QString& action, Point start, const Rect& screen)
{
    walk = Patrol{++tokens, start, screen, action};
    return tokens;
}

void MainCatState::scheduleWalk(bool first)
{
    walkAt = clock->uptime() + (first ? random->uniform(16, 24) : random->uniform(55, 95));
}

void MainCatState::setSwitches(bool automaticWalks, int idleSleepSeconds)
{
    automatic = automaticWalks;
    idleDelay = idleSleepSeconds;
}

// Its own holds first; the rest the main cat answers once it is made.
bool MainCatState::isFree(CatHolds asked) const
{
    CatHolds found;
    if (asked.testFlag(CatHold::asleep) && !sleep.isAwake())
        found |= CatHold::asleep;
    if (asked.testFlag(CatHold::walking) && walk)
        found |= CatHold::walking;
    if (asked.testFlag(CatHold::walkingAway) && walk && walk->action != u"localWalk")
        found |= CatHold::walkingAway;
    if (asked.testFlag(CatHold::performing) && performance)
        found |= CatHold::performing;
    if (asked.testFlag(CatHold::pointerHunt) && hunting)
        found |= CatHold::pointerHunt;
    if (answered.holds)
        found |= answered.holds(asked & ~found);
    return !found;
}

bool MainCatState::pointerNearToy(Point mouse) const
{
    return answered.nearToy && answered.nearToy(mouse);
}

// The main cat plays it at once or queues it; the token of a performance it started.
std::optional<int> MainCatState::playAction(const QString& name)
{
    emit actionAsked(name);
    return performance;
}
