// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat in the screen corner: tucking in, peeking out, leaving, and the page's corner motions.
#include "app/maincat/CornerHideOut.h"

#include "activities/KeyboardPlay.h"
#include "app/hub/CatRecordStore.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Workspace.h"
#include "society/CatRoster.h"

using namespace BridgeFields;

// cat and corner are references into the main cat, which must outlive this object; writing corner
// changes the DeskCat's own state. The callbacks fetch the panel and the planner when they run,
// because both are made after the hide-out.
CornerHideOut::CornerHideOut(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), cat(*this->desk.cat), corner(cat.corner().tucked),
      shared(cat, {.clock = this->desk.services.clock,
                   .random = this->desk.services.random,
                   .screenNear = [this](Point point) { return screenNear(point); },
                   .scale = [this] { return this->desk.records->preferences().scaleFactor(); },
                   .place =
                       [this](Point wanted, const Rect& work) {
                           // value_or() evaluates its argument even when the ground answers, so
                           // the main panel must exist by the time a placement is made.
                           const Point origin =
                               this->desk.ground
                                   ->groundPosition(cat.id(), wanted, work, DeskGroundMotion::placement())
                                   .value_or(this->desk.panel().clamp(wanted, work, 0));
                           cat.panel()->setFrameOrigin(origin);
                       },
                   .held = [this] { return !this->desk.mainCat->isFree(CatHold::held); },
                   .pressedMouseButtons =
                       [this] {
                           // Without a global input service no button counts as pressed.
                           const GlobalInput* input = this->desk.services.globalInput;
                           return input ? input->pressedMouseButtons() : 0;
                       },
                   .arrivalTaken = [this] { return this->desk.planner().startWaitingReminder(); }})
{
    // The cat's own report finishes a motion, while a motion dropped by the visibility is cleared
    // without being finished.
    connect(&cat, &DeskCat::cornerFinished, this, &CornerHideOut::finishCornerAnimation);
    connect(this->desk.visibility, &Visibility::cornerMotionDropped, this,
            &CornerHideOut::clearCornerAnimation);
}

void CornerHideOut::recallForNotice()
{
    if (canRevealCorner())
        leaveCorner(true, DeskCatCorner::Reason::recall);
}

bool CornerHideOut::canRevealCorner() const
{
    return corner && desk.visibility->catsMayShow() && !desk.visibility->hiddenForFullScreen();
}

// The enter motion does not count as a peek, since the cat is then on its way out, and neither
// does a cat shown for a reminder.
bool CornerHideOut::showingCornerPeek() const
{
    const auto& motion = shared.animation();
    return corner && !revealReminderCat && motion && motion->motion != DeskCatCorner::Motion::enter;
}

void CornerHideOut::startCornerAnimation(DeskCatCorner::Motion motion, DeskCatCorner::Reason reason,
                                         std::optional<ScreenInfo> on, std::optional<Point> from)
{
    Panel* panel = cat.panel();
    if (!panel)
        return;
    // Read before the panel is moved below; afterwards frame().origin is the motion's new place
    // and the old one would be lost.
    const Point start = from.value_or(panel->frame().origin);
    if (motion == DeskCatCorner::Motion::enter) {
        placeOutsideCorner();
    } else {
        // The caller's screen wins over the one near the panel. With neither, the panel stays
        // where it is and the motion still starts.
        const std::optional<ScreenInfo> screen = on ? on : screenNear(panel->frame().center());
        if (screen)
            panel->setFrameOrigin(
                DeskCatCorner::peekOrigin(panel->frame().size, screen->frame, screen->visibleFrame));
    }
    shared.start(motion, reason, panel->frame().origin, start);
}

void CornerHideOut::finishCornerAnimation()
{
    // A report that arrives after the motion was cleared is ignored.
    if (shared.animation())
        shared.finish();
}

void CornerHideOut::clearCornerAnimation()
{
    shared.clear();
}

void CornerHideOut::placeOutsideCorner()
{
    Panel* panel = cat.panel();
    const auto screen = panel ? screenNear(panel->frame().center()) : std::nullopt;
    if (!screen)
        return;
    const Rect& work = screen->visibleFrame;
    // Puts the panel's right edge on the work area's: with maxX 1000 and a width of 200, x is 800.
    // The ground may shift this point to make room for other cats.
    const Point wanted{work.maxX() - panel->frame().width(), work.minY()};
    const Point origin = desk.ground->groundPosition(cat.id(), wanted, work, DeskGroundMotion::placement())
                             .value_or(desk.panel().clamp(wanted, work, 0));
    panel->setFrameOrigin(origin);
}

// The origin is read before tucking() runs its handlers, so the tuck starts from where the cat
// stood when asked. The key monitor is refreshed last, because it follows the tucked state that
// tuckIn() sets.
void CornerHideOut::tuckCat(const ScreenInfo& screen)
{
    emit reminderInterrupted();
    Panel* panel = cat.panel();
    const std::optional<Point> start = panel ? std::optional<Point>(panel->frame().origin) : std::nullopt;
    emit tucking();
    shared.tuckIn(screen, start);
    desk.activities.keyboard->refreshKeyboardMonitor();
}

void CornerHideOut::leaveCorner(bool animated, DeskCatCorner::Reason reason)
{
    // Asked before leave(), which may change the answer.
    const bool emerging = shared.isEmerging();
    const auto canAnimate = [this] { return cat.page().isReady() && desk.visibility->showingPet(); };
    switch (shared.leave(animated, canAnimate, reason)) {
    case CatCorner::Left::notTucked:
        // The cat is already out of the corner state but still emerging, and the caller wants it
        // at once. The interruption is reported only while the planner's reminderMotionUntil() is
        // 0.
        if (!animated && emerging && desk.planner().reminderMotionUntil() == 0)
            emit reminderInterrupted();
        return;
    case CatCorner::Left::atOnce:
        emit reminderInterrupted();
        emit cameOut(false);
        desk.visibility->updateVisibility();
        return;
    case CatCorner::Left::animated:
        emit reminderInterrupted();
        emit cameOut(true);
        return;
    }
}

// Recalls the cat first, then lets awaitArrival() say whether there is an enter motion to wait
// for. While the cat is out for a reminder the result is false and the arrival is not kept.
// MainCat::startAction() returns on true and leaves the corner itself on false.
bool CornerHideOut::waitForCornerArrival(std::function<void()> arrival)
{
    if (canRevealCorner() && !revealReminderCat)
        leaveCorner(true, DeskCatCorner::Reason::recall);
    return !revealReminderCat && shared.awaitArrival(std::move(arrival));
}

void CornerHideOut::pollCorner(double at, Point mouse, bool allowed, bool ownsApproach)
{
    // The poll runs even when the cat may not show; the shared corner is told so through this
    // flag.
    const bool mayShow = canRevealCorner() && !revealReminderCat && cat.page().isReady();
    shared.poll(at, mouse, allowed, ownsApproach, mayShow);
}

void CornerHideOut::callTuckedCats()
{
    // Unhidden first, because leaveCorner() asks showingPet() before it chooses the enter motion.
    desk.visibility->unhide();
    leaveCorner(true, DeskCatCorner::Reason::recall);
    desk.roster->callCompanionsOut();
}

void CornerHideOut::returnFromReminder(bool animate)
{
    // Cleared before the exit motion starts: while it is set, showingCornerPeek() stays false and
    // pollCorner() does not let the cat show.
    revealReminderCat = false;
    Panel* panel = cat.panel();
    const auto screen = corner && panel ? screenNear(panel->frame().center()) : std::nullopt;
    if (screen) {
        // This path returns early and leaves the running motion in place; clearCornerAnimation()
        // below would end it.
        if (animate && canRevealCorner() && cat.page().isReady()) {
            startCornerAnimation(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::reminderReturn, screen,
                                 std::nullopt);
            return;
        }
        panel->setFrameOrigin(
            DeskCatCorner::peekOrigin(panel->frame().size, screen->frame, screen->visibleFrame));
        // Starts a fresh tucked state from the present time, since no exit motion will lead back
        // into the old one.
        corner = DeskCatCorner(desk.services.clock->uptime(), *desk.services.random);
    }
    clearCornerAnimation();
    // A cat that is neither hidden nor tucked simply stays on show, so nothing is re-applied.
    if (desk.visibility->hidden() || corner)
        desk.visibility->updateVisibility();
}

std::optional<ScreenInfo> CornerHideOut::screenNear(Point point) const
{
    return ScreenPositions::screenNear(desk.services.screens->screens(), point);
}
