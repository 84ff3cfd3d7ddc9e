// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/geometry/DeskCatCorner.h"

#include "platform/Random.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Decides when a cat tucked at a display's right edge peeks out, how long each corner motion may
// run and whether a drag or drop counts as reaching the corner. The pointer tests share one pair
// of nested zones, and approachReady keeps its arming and dwell state between calls, so it needs
// regular calls with rising times. An Animation carries its own deadline: a first frame suspends
// it for an approach peek, and withdraw sets it again. The drag and drop rules keep no state and
// work from the display's frame and work area passed in.
constexpr double peekIntervalLow = 28;
constexpr double peekIntervalHigh = 60;
constexpr double approachDwell = 0.16;
constexpr double deadlineGrace = 0.85;
constexpr double withdrawSeconds = 1.8;
constexpr double dropEdge = 24;

struct MotionName {
    DeskCatCorner::Motion motion;
    const char* raw;
};
constexpr std::array<MotionName, 3> motionNames{{
    {DeskCatCorner::Motion::exit, "exit"},
    {DeskCatCorner::Motion::peek, "peek"},
    {DeskCatCorner::Motion::enter, "enter"},
}};

struct ReasonName {
    DeskCatCorner::Reason reason;
    const char* raw;
};
// A new Reason needs a row here, otherwise rawValue finds nothing and the payload carries an empty
// reason. The reminderReturn row is spelled "return", unlike its enumerator.
constexpr std::array<ReasonName, 10> reasonNames{{
    {DeskCatCorner::Reason::idle, "idle"},
    {DeskCatCorner::Reason::nearby, "nearby"},
    {DeskCatCorner::Reason::approach, "approach"},
    {DeskCatCorner::Reason::farewell, "farewell"},
    {DeskCatCorner::Reason::countdown, "countdown"},
    {DeskCatCorner::Reason::focusFinished, "focusFinished"},
    {DeskCatCorner::Reason::recall, "recall"},
    {DeskCatCorner::Reason::click, "click"},
    {DeskCatCorner::Reason::reminder, "reminder"},
    {DeskCatCorner::Reason::reminderReturn, "return"},
}};

// Screen y grows upward, so the height limits only how far above the floor the point may be; below
// the floor, the display's frame is the limit.
bool inZone(Point p, const Rect& screen, double floor, double reach, double height)
{
    return screen.contains(p) && screen.maxX() - p.x <= reach && p.y <= floor + height;
}

bool atRightEdge(double x, const Rect& screen)
{
    // The upper bound keeps out a pointer that has already crossed onto a display further right.
    return screen.maxX() - dropEdge <= x && x <= screen.maxX();
}

} // namespace

QString DeskCatCorner::rawValue(Motion motion)
{
    for (const MotionName& n : motionNames) {
        if (n.motion == motion)
            return QString::fromLatin1(n.raw);
    }
    return {};
}

QString DeskCatCorner::rawValue(Reason reason)
{
    for (const ReasonName& n : reasonNames) {
        if (n.reason == reason)
            return QString::fromLatin1(n.raw);
    }
    return {};
}

DeskCatCorner::DeskCatCorner(double time, Random& random)
{
    scheduleNextPeek(time, random);
}

void DeskCatCorner::scheduleNextPeek(double time, Random& random)
{
    nextPeek = time + random.uniform(peekIntervalLow, peekIntervalHigh);
}

// Works as a latch with two zones. Leaving the outer zone arms it, resting in the inner zone
// starts the dwell, and firing disarms it, so a pointer that stays near cannot fire twice.
// Slipping back between the zones restarts the dwell but keeps it armed.
bool DeskCatCorner::approachReady(double time, Point mouse, const Rect& screen, double floor, double scale,
                                  bool allowed, bool idle)
{
    if (!inOuterZone(mouse, screen, floor, scale)) {
        approachArmed = true;
        approachSince.reset();
        return false;
    }
    if (!allowed) {
        // Disarming here means that a pointer already near when approaches become allowed must
        // first leave the outer zone.
        approachArmed = false;
        approachSince.reset();
        return false;
    }
    if (!approachArmed)
        return false;
    if (!inInnerZone(mouse, screen, floor, scale)) {
        approachSince.reset();
        return false;
    }
    if (!approachSince)
        approachSince = time;
    // The dwell also counts while the cat is not idle: a pointer resting since 10.0 fires at the
    // first idle call from 10.16 on.
    if (idle && time - *approachSince >= approachDwell) {
        approachArmed = false;
        approachSince.reset();
        return true;
    }
    return false;
}

bool DeskCatCorner::inInnerZone(Point point, const Rect& screen, double floor, double scale)
{
    // The fixed minimums keep the zone usable for small cats: at scale 1 the reach is 124 rather
    // than 91, at scale 2 it is 182.
    return inZone(point, screen, floor, std::max(91 * scale, 124.0), std::max(121 * scale, 150.0));
}

bool DeskCatCorner::inOuterZone(Point point, const Rect& screen, double floor, double scale)
{
    return inZone(point, screen, floor, std::max(145 * scale, 182.0), std::max(244 * scale, 254.0));
}

bool DeskCatCorner::pointerNearCorner(Point point, const Rect& screen, double floor, double scale,
                                      bool holding)
{
    // Holding switches to the larger zone, so a pointer trembling at the inner border does not
    // flip the answer.
    return holding ? inOuterZone(point, screen, floor, scale) : inInnerZone(point, screen, floor, scale);
}

DeskCatCorner::Reason DeskCatCorner::peekReason(Point mouse, const Rect& screen, double floor)
{
    const bool near =
        screen.maxX() - 190 <= mouse.x && mouse.x <= screen.maxX() && std::abs(mouse.y - floor) < 240;
    return near ? Reason::nearby : Reason::idle;
}

bool DeskCatCorner::acceptsDrop(Point mouse, Point origin, const Rect& screen, const Rect& workArea,
                                double scale)
{
    return atRightEdge(mouse.x, screen) && origin.y <= workArea.minY() + 44 * scale;
}

DeskCatCorner::GroundDrag DeskCatCorner::groundDrag(Point target, double verticalOffset, Point mouse,
                                                    const Rect& screen, const Rect& workArea, Size size,
                                                    double scale)
{
    // Only a negative offset counts; a positive one never raises the target.
    const double lowered = target.y + std::min(verticalOffset, 0.0);
    const bool corner = mouse.y <= workArea.minY() + size.height && atRightEdge(mouse.x, screen) &&
                        lowered <= workArea.minY() + 44 * scale;
    if (!corner)
        return {target, dragArea(workArea, size.width), false};
    // The right limit works out as the display's edge plus half the window width, so the cat can
    // be pushed halfway off the display.
    const Rect area(workArea.minX(), workArea.minY(), 0.5 * size.width + screen.maxX() - workArea.minX(),
                    workArea.height());
    return {{target.x, lowered}, area, true};
}

Rect DeskCatCorner::dragArea(const Rect& workArea, double width)
{
    return Rect(workArea.minX(), workArea.minY(), workArea.width() + width / 4, workArea.height());
}

bool DeskCatCorner::reachedCorner(const Rect& frame, const Rect& screen, const Rect& workArea, double scale)
{
    return frame.maxX() >= screen.maxX() - 1 && frame.minY() <= workArea.minY() + 44 * scale;
}

Point DeskCatCorner::peekOrigin(Size size, const Rect& screen, const Rect& workArea)
{
    return {screen.maxX() - size.width, workArea.minY()};
}

// The deadline reads the duration member, so duration must stay declared before it. A click's
// enter motion started at 10 lasts 1.8 and expires at 12.65.
DeskCatCorner::Animation::Animation(Motion motion, Reason reason, double time)
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()), motion(motion), reason(reason),
      duration(durationOf(motion, reason)), deadline(time + duration + deadlineGrace)
{
}

double DeskCatCorner::Animation::durationOf(Motion motion, Reason reason)
{
    switch (motion) {
    case Motion::exit:
        return reason == Reason::reminderReturn ? 2.65 : 2.95;
    case Motion::peek:
        if (reason == Reason::approach)
            return 1.46;
        return reason == Reason::countdown ? 2.85 : 3.7;
    case Motion::enter:
        return reason == Reason::reminder ? 1.05 : 1.8;
    }
    return 0;
}

bool DeskCatCorner::Animation::watchesPointer() const
{
    return reason == Reason::approach && !withdrawing;
}

void DeskCatCorner::Animation::receivedFrame()
{
    // Before the first frame the deadline stays finite, 2.31 s after the start for an approach
    // peek. A frame arriving during the withdrawal must not remove the deadline that withdraw has
    // set.
    if (reason == Reason::approach && !withdrawing)
        deadline = INFINITY;
}

bool DeskCatCorner::Animation::withdraw(double time)
{
    if (reason != Reason::approach || withdrawing)
        return false;
    withdrawing = true;
    deadline = time + withdrawSeconds;
    return true;
}

QJsonObject DeskCatCorner::Animation::payload(Point previous, Point origin) const
{
    // The start is sent relative to the new window origin: a cat at x 900 whose window moves to
    // 880 starts at fromX 20. The seconds leave out the deadline's grace.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("kind"), rawValue(motion)},
        {QStringLiteral("reason"), rawValue(reason)},
        {QStringLiteral("seconds"), duration},
        {QStringLiteral("fromX"), previous.x - origin.x},
        {QStringLiteral("fromY"), previous.y - origin.y},
    };
}
