// The main cat in the screen corner: tucking in, peeking out, leaving, and the page's corner motions.
#include "app/maincat/CornerHideOut.h"

#include "activities/DeskActivities.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/loop/DesktopLoop.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/model/geometry/DeskGroundMotion.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "app/panel/DeskPetPanel.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Random.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"
#include "society/IdleRoutine.h"

using namespace BridgeFields;

CornerHideOut::CornerHideOut(MewlinController& hub)
    : QObject(&hub), hub(hub), cat(hub.primaryCat()), corner(cat.corner().tucked),
      cornerAnimation(cat.corner().animation)
{
}

void CornerHideOut::installPageHandlers(PetPage&)
{
    connect(&cat, &DeskCat::cornerFinished, this, &CornerHideOut::finishCornerAnimation);
}

bool CornerHideOut::canRevealCorner() const
{
    return corner && !hub.loop().isSuspended() && !hub.visibility().hidden() &&
           !hub.activities().broadcastOnly() && !hub.visibility().hiddenForFullScreen() &&
           !hub.planner().quiet();
}

bool CornerHideOut::showingCornerPeek() const
{
    return corner && !revealReminderCat && cornerAnimation &&
           cornerAnimation->motion != DeskCatCorner::Motion::enter;
}

void CornerHideOut::startCornerAnimation(DeskCatCorner::Motion motion, DeskCatCorner::Reason reason,
                                         std::optional<ScreenInfo> on, std::optional<Point> from)
{
    Panel* panel = cat.panel();
    if (!panel)
        return;
    const Point start = from.value_or(panel->frame().origin);
    if (motion == DeskCatCorner::Motion::enter) {
        placeOutsideCorner();
    } else {
        const std::optional<ScreenInfo> screen =
            on ? on : hub.mainPanel().screenNearPoint(panel->frame().center());
        if (screen)
            panel->setFrameOrigin(
                DeskCatCorner::peekOrigin(panel->frame().size, screen->frame, screen->visibleFrame));
    }
    cornerAnimation = DeskCatCorner::Animation(motion, reason, hub.uptime());
    cat.clearShapes();
    cat.showCornerAnimation(*cornerAnimation, start);
}

void CornerHideOut::finishCornerAnimation()
{
    if (!cornerAnimation)
        return;
    if (cornerAnimation->motion == DeskCatCorner::Motion::enter) {
        const std::function<void()> arrival = cornerArrival;
        clearCornerAnimation();
        PlannerHooks& planner = hub.planner();
        if (planner.reminderMotion() && planner.reminderMotionUntil() == 0)
            planner.startReminderAnimation(*planner.reminderMotion());
        else if (arrival)
            arrival();
        return;
    }
    if (Panel* panel = cat.panel())
        panel->orderOut();
    cat.page().send(QStringLiteral("visible"), false);
    clearCornerAnimation();
    if (corner)
        corner->scheduleNextPeek(hub.uptime(), *hub.services().random);
}

void CornerHideOut::clearCornerAnimation()
{
    if (!cornerAnimation)
        return;
    cornerAnimation.reset();
    cornerArrival = nullptr;
    cat.page().send(QStringLiteral("cornerMotion"), QJsonValue::Null);
    if (Panel* panel = cat.panel())
        panel->setWindowOpacity(1);
    cat.clearShapes();
}

void CornerHideOut::placeOutsideCorner()
{
    Panel* panel = cat.panel();
    const auto screen = panel ? hub.mainPanel().screenNearPoint(panel->frame().center()) : std::nullopt;
    if (!screen)
        return;
    const Rect& work = screen->visibleFrame;
    const Point wanted{work.maxX() - panel->frame().width(), work.minY()};
    const Point origin =
        hub.ground()
            .groundPosition(DeskCatProfile::primaryID, wanted, work, DeskGroundMotion::placement())
            .value_or(hub.mainPanel().clamp(wanted, work, 0));
    panel->setFrameOrigin(origin);
}

void CornerHideOut::tuckCat(const ScreenInfo& screen)
{
    hub.planner().endReminderMotion(false, false);
    Panel* panel = cat.panel();
    const std::optional<Point> start = panel ? std::optional<Point>(panel->frame().origin) : std::nullopt;
    DeskActivities& activities = hub.activities();
    activities.clearToy();
    activities.clearKeyboard();
    if (hub.mainCat().sleepStage() != MainCat::SleepStage::awake())
        hub.mainCat().setSleeping(false, false);
    corner = DeskCatCorner(hub.uptime(), *hub.services().random);
    activities.dropCursorToy();
    hub.bonds().setPurr(0, DeskCatProfile::primaryID);
    activities.refreshKeyboardMonitor();
    startCornerAnimation(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::farewell, screen, start);
}

void CornerHideOut::leaveCorner(bool animated, DeskCatCorner::Reason reason)
{
    if (corner) {
        corner.reset();
        hub.planner().endReminderMotion(false, false);
        hub.routine().deferRoutine(DeskCatProfile::primaryID);
        if (!animated || !cat.page().isReady() || !hub.visibility().showingPet()) {
            clearCornerAnimation();
            placeOutsideCorner();
            hub.visibility().updateVisibility();
        } else {
            Panel* panel = cat.panel();
            startCornerAnimation(DeskCatCorner::Motion::enter, reason, std::nullopt,
                                 panel ? std::optional<Point>(panel->frame().origin) : std::nullopt);
            hub.mainCat().noteInteraction(hub.uptime());
            hub.mainCat().scheduleWalk(false);
        }
        return;
    }
    if (animated)
        return;
    if (cornerAnimation && cornerAnimation->motion == DeskCatCorner::Motion::enter) {
        clearCornerAnimation();
        if (hub.planner().reminderMotionUntil() == 0)
            hub.planner().endReminderMotion(false, false);
    }
}

bool CornerHideOut::waitForCornerArrival(std::function<void()> arrival)
{
    if (canRevealCorner() && !revealReminderCat)
        leaveCorner(true, DeskCatCorner::Reason::recall);
    if (cornerAnimation && cornerAnimation->motion == DeskCatCorner::Motion::enter && !revealReminderCat) {
        cornerArrival = std::move(arrival);
        return true;
    }
    return false;
}

void CornerHideOut::pollCorner(double at, Point mouse, bool allowed, bool ownsApproach)
{
    if (cornerAnimation && at >= cornerAnimation->deadline)
        finishCornerAnimation();
    if (!canRevealCorner() || revealReminderCat || !cat.page().isReady())
        return;
    const Panel* panel = cat.panel();
    const auto screen = panel ? hub.mainPanel().screenNearPoint(panel->frame().center()) : std::nullopt;
    if (!screen)
        return;
    const Rect& frame = screen->frame;
    const double floor = screen->visibleFrame.minY();
    const double scale = hub.records().preferences().scaleFactor();
    const bool interacting = hub.mainCat().isInteracting();
    const bool idle = allowed && hub.loop().pressedMouseButtons() == 0 && !interacting;
    const bool approach = corner->approachReady(at, mouse, frame, floor, scale, ownsApproach && allowed,
                                                idle && !cornerAnimation);
    if (cornerAnimation && cornerAnimation->watchesPointer()) {
        const bool inside = DeskCatCorner::inOuterZone(mouse, frame, floor, scale) && allowed;
        if (!interacting && !inside && cornerAnimation->withdraw(at))
            cat.page().send(QStringLiteral("withdrawCorner"), cornerAnimation->id);
        return;
    }
    if (approach)
        startCornerAnimation(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::approach, screen,
                             std::nullopt);
    else if (idle && !cornerAnimation && at >= corner->nextPeek)
        startCornerAnimation(DeskCatCorner::Motion::peek, DeskCatCorner::peekReason(mouse, frame, floor),
                             screen, std::nullopt);
}

void CornerHideOut::callTuckedCats()
{
    Visibility& visibility = hub.visibility();
    if (visibility.hidden()) {
        visibility.setHidden(false);
        visibility.updateVisibility();
    }
    leaveCorner(true, DeskCatCorner::Reason::recall);
    for (const auto& [id, companion] : hub.roster().orderedCompanions())
        companion->leaveCorner(true, DeskCatCorner::Reason::recall);
}
