// SPDX-License-Identifier: GPL-3.0-or-later
// What calls the main cat away from what it does, and what the desk activities ask of it.
#include "app/maincat/MainCatCalls.h"

#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/CatNap.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "planner/PlannerHooks.h"
#include "society/CatBonds.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/IdleRoutine.h"

void MainCatCalls::turnToNotice()
{
    if (shape.walker->patrol())
        shape.walker->stopWalk(false);
    shape.walker->wake();
    IdleRoutine& routine = *desk.society.routine;
    routine.deferRoutine(desk.cat->id());
    routine.setIdleActionUntil(desk.cat->id(), routine.routineQuietUntil());
}

void MainCatCalls::readyForFood()
{
    const QUuid id = desk.cat->id();
    desk.places.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.activities.study->closeVocabulary(true);
    if (shape.walker->patrol() || !shape.walker->isFree(CatHold::performing) ||
        desk.society.visits->isVisiting(id) || desk.walks->isFollowing(id))
        shape.walker->stopWalk(false);
    shape.walker->wake();
}

void MainCatCalls::recall()
{
    Visibility& visibility = *desk.places.visibility;
    desk.places.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.society.routine->deferRoutine(desk.cat->id());
    desk.activities.study->closeVocabulary(true);
    if (visibility.hidden())
        visibility.setHidden(false);
    shape.walker->wake();
}

bool MainCatCalls::asleepOnScreen() const
{
    return shape.nap->stage() == CatNap::Stage::asleep() && desk.places.visibility->showingPet();
}

bool MainCatCalls::greetedOnVisit() const
{
    return desk.society.visits->greetingGuest() == desk.cat->id();
}

void MainCatCalls::comeToKeyboard()
{
    desk.places.visibility->unhide();
    shape.walker->wake();
    shape.walker->stopWalk(false);
    desk.activities.toys->clearToy();
}

void MainCatCalls::comeToToy()
{
    desk.places.visibility->unhide();
    shape.walker->wake();
    shape.walker->stopWalk(false);
    desk.activities.keyboard->clearKeyboard();
}

void MainCatCalls::comeToStudy()
{
    desk.places.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.planner->endReminderMotion(false, false);
    desk.activities.toys->dropCursorToy();
    shape.walker->stopWalk(false);
    shape.walker->wake();
}

void MainCatCalls::callOut()
{
    desk.places.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.activities.study->closeVocabulary(true);
}

void MainCatCalls::recallForNotice()
{
    desk.places.corner->recallForNotice();
}

bool MainCatCalls::waitForCornerArrival(std::function<void()> again)
{
    return desk.places.corner->waitForCornerArrival(std::move(again));
}

void MainCatCalls::wakeFromAutomaticYawn()
{
    if (shape.nap->stage() == CatNap::Stage::yawning(true))
        shape.walker->wake();
}

bool MainCatCalls::isFree(CatHolds asked) const
{
    return shape.walker->isFree(asked);
}

void MainCatCalls::wake()
{
    shape.walker->wake();
}

void MainCatCalls::noteInteraction(double at)
{
    shape.walker->noteInteraction(at);
}

void MainCatCalls::scheduleWalk(bool first)
{
    shape.walker->scheduleWalk(first);
}

int MainCatCalls::beginWalk(const QString& action, Point start, const Rect& screen)
{
    return shape.walker->beginWalk(action, start, screen);
}

bool MainCatCalls::availableForWalk() const
{
    return desk.society.routine->available(desk.cat->id(), true, false);
}

std::optional<QJsonObject> MainCatCalls::strokeSample(Point position, double height, double at)
{
    return desk.society.bonds->strokeSample(position, height, at);
}

bool MainCatCalls::resetStroke()
{
    return desk.society.bonds->resetStroke();
}
