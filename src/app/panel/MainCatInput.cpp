// The main cat's reactions to its input view and to the desk prop.
#include "app/hub/MewlinController.h"
#include "app/model/geometry/ScreenPositions.h"
#include "platform/Random.h"

#include <QApplication>

void MewlinController::installInputCallbacks()
{
    // The callbacks are stored in other objects and may run after the controller is gone. Each
    // captures this guarded pointer, which turns null then, and tests it before use.
    const QPointer<MewlinController> self(this);
    workProp.onFocusClick = [self] {
        if (self && self->workScene() == u"focus")
            self->openControlCenter(self->settings->selected(), DeskCenterPage::focus);
    };
    workProp.onWaterResponse = [self](bool confirmed) {
        // Beeps only when the water scene is showing and respondToWater() refuses the answer; in
        // another scene the answer is dropped without a sound.
        if (self && self->workScene() == u"water" && !self->respondToWater(confirmed))
            QApplication::beep();
    };
    // The work prop's callbacks are already set at this point, so they work even without an input
    // view.
    if (!input)
        return;
    input->pressed = [self](bool onProp) {
        if (self)
            self->petPressed(onProp);
    };
    // Answers false when the controller is gone or the note is not taken, so the input view learns
    // that the drop failed.
    input->allowNoteDrops(
        [self](const QString& text) { return self && self->today.capture(text, DeskCatProfile::primaryID); });
    input->moved = [self](Point origin, Point mouse, const PetInputView::Drag& drag) {
        if (self)
            self->petMoved(origin, mouse, drag);
    };
    input->released = [self](const PetInputView::Release& release) {
        if (self)
            self->petReleased(release);
    };
    input->propHit = [self](Point point) { return self && self->petPropHit(point); };
    input->propEvent = [self](const QString& type, Point point) {
        if (self)
            self->petPropEvent(type, point);
    };
    input->showMenu = [self](Point point) {
        if (self)
            self->petShowMenu(point);
    };
}

void MewlinController::petPressed(bool onProp)
{
    resetCursorHunt();
    // Stays true until petReleased() clears it.
    interacting = true;
    // A press on a prop leaves the reminder and the walk alone, and so does any press while the
    // drink reminder plays.
    if (!onProp && reminderMotion != DeskReminderMotion::drink) {
        endReminderMotion(false, false);
        stopWalk(true);
    }
}

void MewlinController::petMoved(Point origin, Point mouse, const PetInputView::Drag& drag)
{
    // The cat leaves its corner, drops a reminder motion and wakes before movePet() runs, so the
    // drag starts from an ordinary awake state.
    leaveCorner(false, DeskCatCorner::Reason::recall);
    if (reminderMotion) {
        endReminderMotion(false, true);
        stopWalk(true);
    }
    if (sleepStage != SleepStage::awake())
        setSleeping(false, false);
    movePet(origin, mouse, drag);
}

void MewlinController::petReleased(const PetInputView::Release& release)
{
    using Kind = PetInputView::Release::Kind;
    interacting = false;
    switch (release.kind) {
    // A click returns early: it saves no position and plans no walk. In a corner it brings the cat
    // out instead of stroking it.
    case Kind::click:
        if (!corner)
            stroke(release.point);
        else
            leaveCorner(true, DeskCatCorner::Reason::click);
        return;
    case Kind::touch:
    case Kind::prop:
        // A touch or a prop release did not move the cat, so only its routine is put off.
        deferRoutine(DeskCatProfile::primaryID);
        return;
    case Kind::movedOnGround:
    case Kind::lifted:
        break;
    }
    deferRoutine(DeskCatProfile::primaryID);
    // A pending corner wins over both kinds of move. Failing that, a lifted cat falls to the
    // ground and a cat dragged along the ground has its pull released.
    if (cornerDrop) {
        tuckCat(*cornerDrop);
    } else if (release.kind == Kind::lifted) {
        if (input) {
            const QPointer<MewlinController> self(this);
            // dropToGround() returns the data for the page's fall and takes a callback, whose
            // token goes back to the page as dragGrounded.
            const QJsonObject drop = input->dropToGround([self](int token) {
                if (self)
                    self->send(QStringLiteral("dragGrounded"), token);
            });
            send(QStringLiteral("dropPet"), drop);
        }
    } else {
        // A release without a point is sent as 0, 0.
        const Point p = release.point.value_or(Point{});
        send(QStringLiteral("releasePull"),
             QJsonObject{{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}});
    }
    // Cleared after use, so a later release does not tuck the cat into a corner left over from
    // this drag.
    cornerDrop.reset();
    savePosition();
    scheduleWalk(false);
}

bool MewlinController::petPropHit(Point point) const
{
    // The hat areas count at all times, the toy areas only while a toy is out, and the keyboard
    // only when it has an area.
    if (ScreenPositions::contains(point, hatAreas, 0))
        return true;
    if (activeToy && ScreenPositions::contains(point, toyAreas, 0))
        return true;
    return keyboardArea && keyboardArea->contains(point);
}

void MewlinController::petPropEvent(const QString& type, Point point)
{
    // The page's y runs downwards.
    const double y = (input ? input->height() : 0) - point.y;
    // Decided at pointerdown alone. A drag that slides off the hat still goes to the hat, until an
    // event other than a move or a press ends the hold.
    if (type == u"pointerdown")
        holdingHat = ScreenPositions::contains(point, hatAreas, 0);
    if (holdingHat) {
        send(QStringLiteral("hatInput"), QJsonObject{{QStringLiteral("type"), type},
                                                     {QStringLiteral("x"), point.x},
                                                     {QStringLiteral("y"), y}});
        if (type != u"pointermove" && type != u"pointerdown")
            holdingHat = false;
    } else if (activeKeyboard && type == u"pointerdown" && !keyboardPrivacy &&
               !DeskKeyMonitor::secureInputEnabled()) {
        // The keyboard takes presses only, and none while keyboard privacy or secure input is on.
        // Events it does not take go to the toy if one is out.
        send(QStringLiteral("keyPoint"),
             QJsonObject{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), y}});
    } else if (activeToy) {
        send(QStringLiteral("toyInput"), QJsonObject{{QStringLiteral("type"), type},
                                                     {QStringLiteral("x"), point.x},
                                                     {QStringLiteral("y"), y}});
    }
}

void MewlinController::petShowMenu(Point point)
{
    // The cat comes out of its corner before the menu is shown.
    leaveCorner(true, DeskCatCorner::Reason::click);
    playMouseClick(1, point, true);
    showContextMenu(point, DeskCatProfile::primaryID);
}
