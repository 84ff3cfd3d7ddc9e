// The main cat in the screen corner: tucking in, peeking out, leaving, and the page's corner motions.
#include "app/maincat/CornerHideOut.h"

#include "activities/CaptureStreaming.h"
#include "activities/KeyboardPlay.h"
#include "activities/ToyPlay.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/Visibility.h"
#include "app/model/geometry/DeskGroundMotion.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "app/panel/DeskPetPanel.h"
#include "platform/Clock.h"
#include "platform/Random.h"

using namespace BridgeFields;

CornerHideOut::CornerHideOut(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), cat(*this->desk.cat), corner(cat.corner().tucked),
      cornerAnimation(cat.corner().animation)
{
}

void CornerHideOut::installPageHandlers(PetPage&)
{
    connect(&cat, &DeskCat::cornerFinished, this, &CornerHideOut::finishCornerAnimation);
}

void CornerHideOut::recallForNotice()
{
    if (canRevealCorner())
        leaveCorner(true, DeskCatCorner::Reason::recall);
}

bool CornerHideOut::canRevealCorner() const
{
    return corner && !desk.suspended() && !desk.visibility->hidden() && !desk.streaming->broadcastOnly() &&
           !desk.visibility->hiddenForFullScreen() && !desk.quiet();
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
        const std::optional<ScreenInfo> screen = on ? on : desk.screenNearPoint(panel->frame().center());
        if (screen)
            panel->setFrameOrigin(
                DeskCatCorner::peekOrigin(panel->frame().size, screen->frame, screen->visibleFrame));
    }
    cornerAnimation = DeskCatCorner::Animation(motion, reason, desk.clock->uptime());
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
        if (!desk.startWaitingReminder() && arrival)
            arrival();
        return;
    }
    if (Panel* panel = cat.panel())
        panel->orderOut();
    cat.page().send(QStringLiteral("visible"), false);
    clearCornerAnimation();
    if (corner)
        corner->scheduleNextPeek(desk.clock->uptime(), *desk.random);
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
    const auto screen = panel ? desk.screenNearPoint(panel->frame().center()) : std::nullopt;
    if (!screen)
        return;
    const Rect& work = screen->visibleFrame;
    const Point wanted{work.maxX() - panel->frame().width(), work.minY()};
    const Point origin =
        desk.ground->groundPosition(DeskCatProfile::primaryID, wanted, work, DeskGroundMotion::placement())
            .value_or(desk.clamp(wanted, work));
    panel->setFrameOrigin(origin);
}

void CornerHideOut::tuckCat(const ScreenInfo& screen)
{
    desk.endReminderMotion();
    Panel* panel = cat.panel();
    const std::optional<Point> start = panel ? std::optional<Point>(panel->frame().origin) : std::nullopt;
    desk.toys->clearToy();
    desk.keyboard->clearKeyboard();
    desk.wake();
    corner = DeskCatCorner(desk.clock->uptime(), *desk.random);
    desk.toys->dropCursorToy();
    desk.stopPurr();
    desk.keyboard->refreshKeyboardMonitor();
    startCornerAnimation(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::farewell, screen, start);
}

void CornerHideOut::leaveCorner(bool animated, DeskCatCorner::Reason reason)
{
    if (corner) {
        corner.reset();
        desk.endReminderMotion();
        desk.deferRoutine();
        if (!animated || !cat.page().isReady() || !desk.visibility->showingPet()) {
            clearCornerAnimation();
            placeOutsideCorner();
            desk.visibility->updateVisibility();
        } else {
            Panel* panel = cat.panel();
            startCornerAnimation(DeskCatCorner::Motion::enter, reason, std::nullopt,
                                 panel ? std::optional<Point>(panel->frame().origin) : std::nullopt);
            desk.noteInteraction(desk.clock->uptime());
            desk.scheduleWalk();
        }
        return;
    }
    if (animated)
        return;
    if (cornerAnimation && cornerAnimation->motion == DeskCatCorner::Motion::enter) {
        clearCornerAnimation();
        if (desk.reminderMotionUntil() == 0)
            desk.endReminderMotion();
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
    const auto screen = panel ? desk.screenNearPoint(panel->frame().center()) : std::nullopt;
    if (!screen)
        return;
    const Rect& frame = screen->frame;
    const double floor = screen->visibleFrame.minY();
    const double scale = desk.records->preferences().scaleFactor();
    const bool interacting = desk.interacting();
    const bool idle = allowed && desk.pressedMouseButtons() == 0 && !interacting;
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
    Visibility& visibility = *desk.visibility;
    if (visibility.hidden()) {
        visibility.setHidden(false);
        visibility.updateVisibility();
    }
    leaveCorner(true, DeskCatCorner::Reason::recall);
    desk.callCompanionsOut();
}

void CornerHideOut::returnFromReminder(bool animate)
{
    revealReminderCat = false;
    Panel* panel = cat.panel();
    const auto screen = corner && panel ? desk.screenNearPoint(panel->frame().center()) : std::nullopt;
    if (screen) {
        if (animate && canRevealCorner() && cat.page().isReady()) {
            startCornerAnimation(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::reminderReturn, screen,
                                 std::nullopt);
            return;
        }
        panel->setFrameOrigin(
            DeskCatCorner::peekOrigin(panel->frame().size, screen->frame, screen->visibleFrame));
        corner = DeskCatCorner(desk.clock->uptime(), *desk.random);
    }
    clearCornerAnimation();
    if (desk.visibility->hidden() || corner)
        desk.visibility->updateVisibility();
}
