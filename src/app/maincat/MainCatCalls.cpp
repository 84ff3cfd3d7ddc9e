// What calls the main cat away from what it does.
#include "app/maincat/MainCatCalls.h"

#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/IdleRoutine.h"

void MainCatCalls::turnToNotice()
{
    if (walker.patrol())
        walker.stopWalk(false);
    walker.wake();
    IdleRoutine& routine = *desk.society.routine;
    routine.deferRoutine(desk.cat->id());
    routine.setIdleActionUntil(desk.cat->id(), routine.routineQuietUntil());
}

void MainCatCalls::readyForFood()
{
    const QUuid id = desk.cat->id();
    desk.places.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.activities.study->closeVocabulary(true);
    if (walker.patrol() || !walker.isFree(CatHold::performing) || desk.society.visits->isVisiting(id) ||
        desk.society.walks->isFollowing(id))
        walker.stopWalk(false);
    walker.wake();
}

void MainCatCalls::recall()
{
    Visibility& visibility = *desk.places.visibility;
    desk.places.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.society.routine->deferRoutine(desk.cat->id());
    desk.activities.study->closeVocabulary(true);
    if (visibility.hidden())
        visibility.setHidden(false);
    walker.wake();
}

void MainCatCalls::comeToKeyboard()
{
    desk.places.visibility->unhide();
    walker.wake();
    walker.stopWalk(false);
    desk.activities.toys->clearToy();
}

void MainCatCalls::comeToToy()
{
    desk.places.visibility->unhide();
    walker.wake();
    walker.stopWalk(false);
    desk.activities.keyboard->clearKeyboard();
}
