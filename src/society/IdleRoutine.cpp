// The idle routine's schedule and the cats' availability.
#include "society/IdleRoutine.h"

#include "pet/model/records/DeskCatRecords.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "settings/model/DeskIdleSleep.h"
#include "society/DeskCompanion.h"
#include "society/model/DeskRoutine.h"

#include <cmath>

IdleRoutine::IdleRoutine(Desk desk) : desk(std::move(desk)) {}

IdleRoutine::~IdleRoutine() = default;

double IdleRoutine::now() const
{
    return desk.clock ? desk.clock->uptime() : 0;
}

bool IdleRoutine::available(const QUuid& cat, bool interruptingIdle, bool inPlace) const
{
    if (desk.follows(cat))
        return false;
    if (!interruptingIdle && idleActionUntil.value(cat, 0) > now())
        return false;
    if (cat != DeskCatProfile::primaryID) {
        const DeskCompanion* companion = desk.companion(cat);
        if (!companion)
            return false;
        return inPlace ? companion->canStartIdleAction() : companion->canVisit();
    }
    return desk.mainCatFree(inPlace ? CatHoldSets::idleInPlace : CatHoldSets::idleAway);
}

void IdleRoutine::deferRoutine(const QUuid& cat)
{
    const double until = now() + DeskRoutine::interactionCooldown;
    quietUntil = until;
    nextIdle.insert(cat, until);
    idleActionUntil.remove(cat);
}

void IdleRoutine::pollRoutine(double at, Point mouse, bool pointerBusy)
{
    const QUuid& main = DeskCatProfile::primaryID;
    desk.advanceVisits(at);
    if (const auto napEnds = desk.automaticNapEndsAt(); napEnds && at >= *napEnds) {
        desk.wakeMainCat();
        idleActionUntil.insert(main, at + 1);
    }
    if (desk.plannerBusy(CatHoldSets::plannerWork))
        return;

    const double systemIdle = desk.systemIdle();
    const bool menuOpen = desk.menuOpen();
    const DeskIdleSleep sleep = desk.idleSleep ? desk.idleSleep() : DeskIdleSleep::off;
    if (!menuOpen && sleep != DeskIdleSleep::off && available(main, false, true) && !desk.visiting(main) &&
        std::min(at - desk.lastInteractionAt(), systemIdle) >= rawValue(sleep))
        desk.napMainCat();
    if (!menuOpen) {
        for (DeskCompanion* companion : desk.companions()) {
            const QUuid id = companion->profile().id;
            if (!desk.visiting(id) && idleActionUntil.value(id, 0) <= at)
                companion->updateIdle(systemIdle, sleep, at);
        }
    }
    if (menuOpen || desk.keyboardPrivacy())
        return;

    const bool walkDue = desk.automaticWalks() && at >= desk.nextWalk();
    const bool visitsOn = desk.automaticVisits();
    const bool visitDue = visitsOn && at >= desk.nextVisit() && desk.hasCompanions() &&
                          !desk.anyFollowing() && !desk.visitUnderway();
    const bool calm = at >= quietUntil && !pointerBusy && desk.mainCatFree(CatHoldSets::userBusy) &&
                      !desk.pointerNearToy(mouse);
    const int hour = desk.clock ? desk.clock->now().toLocalTime().time().hour() : 12;
    const DeskRoutine routine{hour, systemIdle};
    if (calm) {
        if (visitDue && routine.allowsVisit())
            desk.startAutomaticVisit(at);
        if (walkDue && routine.allowsWalk() && available(main, false, false) && !desk.visiting(main))
            desk.startLocalWalk();
    }
    if (!visitsOn || !desk.cats)
        return;
    for (const DeskCatProfile& profile : desk.cats()) {
        if (desk.visiting(profile.id) || !available(profile.id, false, true))
            continue;
        if (profile.isPrimary() && (desk.pointerHunting() || desk.reminderMotionUntil() > at))
            continue;
        playIdleAction(profile, routine, at);
    }
}

void IdleRoutine::playIdleAction(const DeskCatProfile& profile, const DeskRoutine& routine, double at)
{
    const QUuid id = profile.id;
    if (!desk.random)
        return;
    const auto next = nextIdle.constFind(id);
    if (next == nextIdle.cend()) {
        nextIdle.insert(id, at + DeskRoutine::draw(DeskRoutine::firstGestureDelay, *desk.random));
        return;
    }
    if (at < *next)
        return;

    const auto personality = desk.personality(profile);
    const std::optional<LastIdle> last = lastIdleAction(id);
    const QList<DeskRoutine::Gesture> candidates = routine.gestures(
        last ? std::optional(last->gesture) : std::nullopt, last ? last->longActivity : std::nullopt);
    QList<DeskRoutine::Gesture> pool = candidates;
    if (personality) {
        QList<DeskRoutine::Gesture> preferred;
        for (DeskRoutine::Gesture candidate : candidates)
            if (personality->second.contains(candidate))
                preferred.append(candidate);
        for (int i = 0; i < 3; ++i)
            pool += preferred;
    }
    const DeskBond::Temperament temperament = desk.temperament(id).value_or(DeskBond::Temperament::shy);
    const std::optional<DeskRoutine::Gesture> chosen = gesture(temperament, pool, *desk.random);
    if (!chosen)
        return;

    const double until = at + 2;
    nextIdle.insert(id, until);
    idleActionUntil.insert(id, until);
    const double activity = personality ? personality->first : 1;
    const std::weak_ptr<bool> watch = alive;
    desk.startGesture(id, *chosen, [this, watch, id, until, g = *chosen, last, routine, activity](double d) {
        if (watch.expired() || idleActionUntil.value(id, -1) != until || nextIdle.value(id, -1) != until)
            return;
        if (!std::isfinite(d) || d <= 0) {
            idleActionUntil.remove(id);
            return;
        }
        qCDebug(lcDesktop, "Desktop cat started daily activity: %s", qPrintable(rawValue(g)));
        const double end = now() + d;
        lastIdle.insert(
            id, {g, isLongActivity(g) ? std::optional(g) : (last ? last->longActivity : std::nullopt)});
        idleActionUntil.insert(id, end);
        const double pause = routine.gestureBreak(*desk.random);
        nextIdle.insert(id, end + pause / (activity > 0 ? activity : 1));
    });
}

std::optional<double> IdleRoutine::idleActionEnd(const QUuid& cat) const
{
    const auto found = idleActionUntil.constFind(cat);
    return found == idleActionUntil.cend() ? std::nullopt : std::optional<double>(*found);
}

std::optional<double> IdleRoutine::nextIdleAction(const QUuid& cat) const
{
    const auto found = nextIdle.constFind(cat);
    return found == nextIdle.cend() ? std::nullopt : std::optional<double>(*found);
}

std::optional<IdleRoutine::LastIdle> IdleRoutine::lastIdleAction(const QUuid& cat) const
{
    const auto found = lastIdle.constFind(cat);
    return found == lastIdle.cend() ? std::nullopt : std::optional<LastIdle>(*found);
}

void IdleRoutine::forgetCat(const QUuid& cat)
{
    nextIdle.remove(cat);
    idleActionUntil.remove(cat);
    lastIdle.remove(cat);
}
