// SPDX-License-Identifier: GPL-3.0-or-later
// A cat in the screen corner.
#include "pet/cat/CatCorner.h"

#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Clock.h"
#include "platform/Random.h"

// Moves a cat's panel into and out of the screen corner and tells the page which motion to draw.
// The tucked state and the running motion live in the DeskCat, while only the command waiting for
// an arrival is kept here. start() records a motion with its start time, poll() notices on a later
// tick that its deadline has passed, and finish() then settles what follows. Polling must
// therefore go on while a motion plays, even for a cat that may not show itself.
CatCorner::CatCorner(DeskCat& cat, Shape shape) : cat(cat), shape(std::move(shape)) {}

double CatCorner::now() const
{
    return shape.clock ? shape.clock->uptime() : 0;
}

bool CatCorner::isTucked() const
{
    return cat.corner().tucked.has_value();
}

bool CatCorner::isEmerging() const
{
    const auto& motion = cat.corner().animation;
    return motion && motion->motion == DeskCatCorner::Motion::enter;
}

const std::optional<DeskCatCorner::Animation>& CatCorner::animation() const
{
    return cat.corner().animation;
}

void CatCorner::start(DeskCatCorner::Motion motion, DeskCatCorner::Reason reason, Point origin,
                      std::optional<Point> from)
{
    DeskPetPanel* panel = cat.panel();
    if (!panel)
        return;
    // Read before the panel moves, since afterwards the old position is lost and the page could
    // not be told where the motion comes from.
    const Point previous = from.value_or(panel->frame().origin);
    panel->setFrameOrigin(origin);
    auto& animation = cat.corner().animation;
    animation = DeskCatCorner::Animation(motion, reason, now());
    cat.clearShapes();
    cat.showCornerAnimation(*animation, previous);
}

void CatCorner::finish()
{
    DeskCat::Corner& state = cat.corner();
    const bool entered = isEmerging();
    // Taken out before clear(), which drops the waiting command along with the motion.
    std::function<void()> command = entered ? std::exchange(arrival, nullptr) : nullptr;
    // True for a tucked cat and after any motion but enter. A cat that has just come out stays on
    // screen.
    if (state.tucked || (state.animation && !entered)) {
        if (DeskPetPanel* panel = cat.panel())
            panel->orderOut();
        cat.page().send(QStringLiteral("visible"), false);
    }
    clear();
    if (state.tucked && shape.random)
        state.tucked->scheduleNextPeek(now(), *shape.random);
    // arrivalTaken() is asked after every enter motion, even with no command waiting, because it
    // may take the cat itself. When it does, the command is dropped.
    if (entered && !shape.arrivalTaken() && command)
        command();
}

void CatCorner::clear()
{
    auto& animation = cat.corner().animation;
    // With no motion there is nothing to undo, so the page gets no message.
    if (!animation)
        return;
    animation.reset();
    arrival = nullptr;
    if (DeskPetPanel* panel = cat.panel())
        panel->setWindowOpacity(1);
    cat.clearShapes();
    cat.page().send(QStringLiteral("cornerMotion"), QJsonValue::Null);
}

void CatCorner::tuckIn(const ScreenInfo& screen, std::optional<Point> from)
{
    DeskPetPanel* panel = cat.panel();
    if (!panel || !shape.random)
        return;
    // The tucked state is set before the exit motion starts, so finish() finds it and plans the
    // first peek.
    cat.corner().tucked = DeskCatCorner(now(), *shape.random);
    start(DeskCatCorner::Motion::exit, DeskCatCorner::Reason::farewell,
          DeskCatCorner::peekOrigin(panel->frame().size, screen.frame, screen.visibleFrame), from);
}

CatCorner::Left CatCorner::leave(bool animated, const std::function<bool()>& canAnimate,
                                 DeskCatCorner::Reason reason)
{
    DeskCat::Corner& state = cat.corner();
    if (!state.tucked) {
        if (!animated && isEmerging())
            clear();
        return Left::notTucked;
    }
    // Given up before the panel is looked up, so a cat without a panel also counts as out.
    state.tucked.reset();
    DeskPetPanel* panel = cat.panel();
    if (!panel)
        return Left::atOnce;
    // Kept before place() moves the panel, so that the enter motion can begin at the corner
    // position.
    const Point previous = panel->frame().origin;
    if (const auto screen = shape.screenNear(panel->frame().center())) {
        // The cat is asked to stand at the right end of the work area: with maxX 1440 and a panel
        // 200 wide, x is 1240. place() has the last word on where it ends up.
        const Rect& work = screen->visibleFrame;
        shape.place({work.maxX() - panel->frame().width(), work.minY()}, work);
    }
    if (animated && canAnimate()) {
        start(DeskCatCorner::Motion::enter, reason, panel->frame().origin, previous);
        return Left::animated;
    }
    clear();
    return Left::atOnce;
}

bool CatCorner::awaitArrival(std::function<void()> command)
{
    if (!isEmerging())
        return false;
    // A later command replaces one already waiting, which then never runs.
    arrival = std::move(command);
    return true;
}

void CatCorner::poll(double at, Point mouse, bool allowed, bool ownsApproach, bool mayShow)
{
    DeskCat::Corner& state = cat.corner();
    // Runs ahead of the mayShow check, so a motion also ends for a cat that is out or may not
    // peek.
    if (state.animation && at >= state.animation->deadline)
        finish();
    DeskPetPanel* panel = cat.panel();
    if (!mayShow || !state.tucked || !panel)
        return;
    const auto screen = shape.screenNear(panel->frame().center());
    if (!screen)
        return;
    const Rect& frame = screen->frame;
    const double floor = screen->visibleFrame.minY();
    const double scale = shape.scale();
    const bool held = shape.held();
    const bool idle = allowed && shape.pressedMouseButtons() == 0 && !held;
    const bool approach = state.tucked->approachReady(at, mouse, frame, floor, scale, ownsApproach && allowed,
                                                      idle && !state.animation);
    // A peek that watches the pointer ends the tick here, so no new peek starts over it. The page
    // is told to withdraw only when withdraw() accepts, and a held cat is left alone.
    if (state.animation && state.animation->watchesPointer()) {
        const bool inside = DeskCatCorner::inOuterZone(mouse, frame, floor, scale) && allowed;
        if (!held && !inside && state.animation->withdraw(at))
            cat.page().send(QStringLiteral("withdrawCorner"), state.animation->id);
        return;
    }
    const Point peek = DeskCatCorner::peekOrigin(panel->frame().size, frame, screen->visibleFrame);
    // The pointer's approach goes before the timer. A timed peek also needs corner behaviour
    // allowed, no mouse button down, the cat not held and no motion playing.
    if (approach)
        start(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::approach, peek);
    else if (idle && !state.animation && at >= state.tucked->nextPeek)
        start(DeskCatCorner::Motion::peek, DeskCatCorner::peekReason(mouse, frame, floor), peek);
}
