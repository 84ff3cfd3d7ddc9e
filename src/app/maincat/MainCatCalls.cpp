// SPDX-License-Identifier: GPL-3.0-or-later
// What calls the main cat away from what it does, and what the desk activities ask of it.
#include "app/maincat/MainCatCalls.h"

#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/CatNap.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/MainCatState.h"
#include "planner/PlannerHooks.h"
#include "society/CatBonds.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/IdleRoutine.h"

// Frees the main cat from whatever it is busy with when something calls it, undoing only what
// stands in the way of that call. A notice ends a patrol, a meal also ends a visit, follow or
// performance, and a keyboard or toy coming out puts the other away. No progress is kept here:
// each method acts at once through the areas in `desk`, so the order of its lines is its only
// sequencing. The remaining methods pass questions and requests on to the state, routine, bonds
// and corner.
void MainCatCalls::turnToNotice()
{
    if (desk.state->patrol())
        desk.state->stopWalk(false);
    desk.state->wake();
    IdleRoutine& routine = *desk.society.routine;
    routine.deferRoutine(desk.cat->id());
    // The quiet end is read after deferRoutine(), so if that call moves it, the idle action is
    // held until the new time.
    routine.setIdleActionUntil(desk.cat->id(), routine.routineQuietUntil());
}

void MainCatCalls::readyForFood()
{
    const QUuid id = desk.cat->id();
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.activities.study->closeVocabulary(true);
    // One of the four is enough. A cat without a patrol that still follows another is stopped too,
    // while one that merely sits gets no stop.
    if (desk.state->patrol() || !desk.state->isFree(CatHold::performing) ||
        desk.society.visits->isVisiting(id) || desk.walks->isFollowing(id))
        desk.state->stopWalk(false);
    desk.state->wake();
}

void MainCatCalls::recall()
{
    Visibility& visibility = *desk.visibility;
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.society.routine->deferRoutine(desk.cat->id());
    desk.activities.study->closeVocabulary(true);
    if (visibility.hidden())
        visibility.setHidden(false);
    desk.state->wake();
}

bool MainCatCalls::asleepOnScreen() const
{
    // Both must hold: a nap in a hidden panel does not count, nor does a yawn that has not yet
    // become sleep.
    return desk.state->nap().stage() == CatNap::Stage::asleep() && desk.visibility->showingPet();
}

bool MainCatCalls::greetedOnVisit() const
{
    return desk.society.visits->greetingGuest() == desk.cat->id();
}

void MainCatCalls::comeToKeyboard()
{
    desk.visibility->unhide();
    desk.state->wake();
    desk.state->stopWalk(false);
    // Mirrors comeToToy(), which clears the keyboard, so the cat is not left with both.
    desk.activities.toys->clearToy();
}

void MainCatCalls::comeToToy()
{
    desk.visibility->unhide();
    desk.state->wake();
    desk.state->stopWalk(false);
    desk.activities.keyboard->clearKeyboard();
}

void MainCatCalls::comeToStudy()
{
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.planner->endReminderMotion(false, false);
    // Only the cursor toy is dropped here, where comeToKeyboard() clears the toy altogether.
    desk.activities.toys->dropCursorToy();
    desk.state->stopWalk(false);
    desk.state->wake();
}

void MainCatCalls::callOut()
{
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.activities.study->closeVocabulary(true);
}

void MainCatCalls::recallForNotice()
{
    desk.corner->recallForNotice();
}

bool MainCatCalls::waitForCornerArrival(std::function<void()> again)
{
    return desk.corner->waitForCornerArrival(std::move(again));
}

void MainCatCalls::wakeFromAutomaticYawn()
{
    // The stage must be the automatic yawn itself. A yawn into a nap the user chose, or a nap
    // already under way, goes on.
    if (desk.state->nap().stage() == CatNap::Stage::yawning(true))
        desk.state->wake();
}

bool MainCatCalls::isFree(CatHolds asked) const
{
    return desk.state->isFree(asked);
}

void MainCatCalls::wake()
{
    desk.state->wake();
}

void MainCatCalls::noteInteraction(double at)
{
    desk.state->noteInteraction(at);
}

void MainCatCalls::scheduleWalk(bool first)
{
    desk.state->scheduleWalk(first);
}

int MainCatCalls::beginWalk(const QString& action, Point start, const Rect& screen)
{
    return desk.state->beginWalk(action, start, screen);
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
