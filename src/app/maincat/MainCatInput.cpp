// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat's input view and desk prop: presses, drags and drops, clicks, hats, keys and toys.
#include "app/maincat/MainCatInput.h"

#include "activities/CursorHunt.h"
#include "activities/KeyboardPlay.h"
#include "activities/ToyPlay.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainPanel.h"
#include "pet/cat/CatDrag.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/MainCatState.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/page/PetPage.h"
#include "planner/DeskWorkProp.h"
#include "planner/PlannerHooks.h"
#include "platform/Coordinates.h"
#include "society/CatBonds.h"
#include "society/IdleRoutine.h"

#include <QJsonObject>

// Turns what the pointer does on the main cat and on the desk prop into work for the cat's other
// parts. The callbacks are wired once; after that a press begins a drag, moves carry it on, and a
// release ends it and chooses by its kind between a stroke, leaving the corner, a delayed idle
// routine and a drop. Pointer events on hats, keys and toys go to the page as messages instead.
// holdingHat lasts from one event to the next, so a gesture begun on a hat stays with the hat.
void MainCatInput::install()
{
    // The callbacks are held by other objects and may run after this one is gone, so each tests
    // this guarded pointer before it touches anything else.
    const QPointer<MainCatInput> alive(this);
    MainCatInput* const part = this;
    PlannerHooks* planner = desk.planner;
    DeskWorkProp& workProp = planner->workProp();
    // The scene is read when the click comes, not at install, so a click counts only while the
    // focus scene is showing.
    workProp.onFocusClick = [alive, part, planner] {
        if (alive && planner->workScene() == u"focus")
            emit part->focusCenterRequested();
    };
    workProp.onWaterResponse = [alive, part, planner](bool confirmed) {
        if (alive && planner->workScene() == u"water")
            emit part->waterAnswered(confirmed);
    };
    // The prop's callbacks are set before this check, so they work even for a cat without an input
    // view.
    PetInputView* input = desk.cat->input();
    if (!input)
        return;
    input->pressed = [alive, part](bool onProp) {
        if (alive)
            part->pressed(onProp);
    };
    input->allowNoteDrops([alive, planner, id = desk.cat->id()](const QString& text) {
        return alive && planner->today().capture(text, id);
    });
    input->moved = [alive, part](Point origin, Point mouse, const PetInputView::Drag& drag) {
        if (alive)
            part->moved(origin, mouse, drag);
    };
    input->released = [alive, part](const PetInputView::Release& release) {
        if (alive)
            part->released(release);
    };
    input->propHit = [alive, part](Point point) { return alive && part->propHit(point); };
    input->propEvent = [alive, part](const QString& type, Point point) {
        if (alive)
            part->propEvent(type, point);
    };
    input->showMenu = [alive, part](Point point) {
        if (alive)
            part->showMenu(point);
    };
}

void MainCatInput::pressed(bool onProp)
{
    PlannerHooks* planner = desk.planner;
    desk.activities.cursorHunt->buttonPressed();
    shape.drag->press();
    // With no reminder motion running this test holds too, so an ordinary press on the cat stops
    // its walk. A press on the prop, or during a drink motion, lets both go on.
    if (!onProp && planner->reminderMotion() != DeskReminderMotion::drink) {
        planner->endReminderMotion(false, false);
        desk.state->stopWalk(true);
    }
}

void MainCatInput::moved(Point origin, Point mouse, const PetInputView::Drag& drag)
{
    PlannerHooks* planner = desk.planner;
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    // A drag ends every reminder motion, drink included: a press during a drink leaves it running,
    // and the first move after it ends it.
    if (planner->reminderMotion()) {
        planner->endReminderMotion(false, true);
        desk.state->stopWalk(true);
    }
    desk.state->wake();
    shape.drag->move(origin, mouse, drag);
}

void MainCatInput::released(const PetInputView::Release& release)
{
    using Kind = PetInputView::Release::Kind;
    // Let go before the kind is looked at, so that a click or a touch also closes what the press
    // began.
    shape.drag->letGo();
    CornerHideOut& corner = *desk.corner;
    IdleRoutine& routine = *desk.society.routine;
    switch (release.kind) {
    case Kind::click:
        if (!corner.isInCorner())
            desk.society.bonds->pet(desk.cat->id(), release.point);
        else
            corner.leaveCorner(true, DeskCatCorner::Reason::click);
        return;
    case Kind::touch:
    case Kind::prop:
        routine.deferRoutine(desk.cat->id());
        return;
    case Kind::movedOnGround:
    case Kind::lifted:
        break;
    }
    routine.deferRoutine(desk.cat->id());
    // The drop comes before the save, so that the place is stored only after the drop has been
    // handled; it tucks the cat into a corner through the callback.
    shape.drag->drop(release, [&corner](const ScreenInfo& screen) { corner.tuckCat(screen); });
    desk.panel->savePosition();
    desk.state->scheduleWalk(false);
}

bool MainCatInput::propHit(Point point) const
{
    const DeskCat& cat = *desk.cat;
    if (ScreenPositions::contains(point, cat.hatAreas(), 0))
        return true;
    // A toy's areas count only while a toy is out, whereas hats are always tested.
    if (desk.activities.toys->activeToy() && ScreenPositions::contains(point, cat.toyAreas(), 0))
        return true;
    const std::optional<Rect>& keyboard = *shape.keyboardArea;
    return keyboard && keyboard->contains(point);
}

void MainCatInput::propEvent(const QString& type, Point point)
{
    DeskCat& cat = *desk.cat;
    const KeyboardPlay& keyboard = *desk.activities.keyboard;
    // The page's y runs downwards.
    PetInputView* input = cat.input();
    // Only y is turned over: in a view 200 high, a point 30 above the bottom becomes y 170, while
    // x is sent as it came.
    const double y = Coordinates::flipped(point, input ? input->height() : 0).y;
    // Decided at the press alone, so a pointer that slides off the hat still drives it, and one
    // that slides onto it does not take it.
    if (type == u"pointerdown")
        holdingHat = ScreenPositions::contains(point, cat.hatAreas(), 0);
    if (holdingHat) {
        cat.page().send(QStringLiteral("hatInput"), QJsonObject{{QStringLiteral("type"), type},
                                                                {QStringLiteral("x"), point.x},
                                                                {QStringLiteral("y"), y}});
        // Any type but a move or a press ends the hold, after the page has been sent that last
        // event.
        if (type != u"pointermove" && type != u"pointerdown")
            holdingHat = false;
    } else if (keyboard.activeKeyboard() && type == u"pointerdown" && !keyboard.keyboardPrivacy() &&
               !keyboard.secureInputEnabled()) {
        // Only a press reaches a key, and only with keyboard privacy and secure input both off;
        // other events fall through to the toy.
        cat.page().send(QStringLiteral("keyPoint"),
                        QJsonObject{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), y}});
    } else if (desk.activities.toys->activeToy()) {
        cat.page().send(QStringLiteral("toyInput"), QJsonObject{{QStringLiteral("type"), type},
                                                                {QStringLiteral("x"), point.x},
                                                                {QStringLiteral("y"), y}});
    }
}

void MainCatInput::showMenu(Point point)
{
    desk.corner->leaveCorner(true, DeskCatCorner::Reason::click);
    desk.activities.toys->playMouseClick(1, point, true);
    emit menuRequested(point);
}
