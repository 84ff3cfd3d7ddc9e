// SPDX-License-Identifier: GPL-3.0-or-later
// The idle routine's schedule and the cats' availability.
#include "society/IdleRoutine.h"

#include "pet/cat/CatFlipbook.h"
#include "pet/cat/CatNap.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/records/DeskCatOptions.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/page/PetPage.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Workspace.h"
#include "society/CatLookup.h"
#include "society/CatVisitPlan.h"
#include "society/model/DeskRoutine.h"

#include <cmath>

// A periodic tick, pollRoutine, drives the idle life of the cats, first ending and starting naps,
// then signalling visits and walks, and last handing free cats to playIdleAction. Times are
// uptimes in seconds, kept per cat id: nextIdle says when a gesture may come, idleActionUntil
// locks the cat while something runs, and lastIdle feeds the next choice. The flipbook's callback
// replaces a gesture's provisional times with real ones, provided nobody has changed them
// meanwhile. Touching or removing a cat changes those entries, which also cancels the effect of a
// pending callback.
IdleRoutine::IdleRoutine(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk)) {}

IdleRoutine::~IdleRoutine() = default;

double IdleRoutine::now() const
{
    return desk.services.clock ? desk.services.clock->uptime() : 0;
}

DeskCatCompany* IdleRoutine::company(const QUuid& cat) const
{
    const DeskCat* found = desk.cats->stack(cat);
    return found ? found->company() : nullptr;
}

bool IdleRoutine::available(const QUuid& cat, bool interruptingIdle, bool inPlace) const
{
    using Idle = DeskCatCompany::Idle;
    return available(cat, interruptingIdle, inPlace ? Idle::inPlace : Idle::away);
}

// `interruptingIdle` skips just the lock; a following cat is refused either way. An id without a
// stack has no company and counts as unavailable.
bool IdleRoutine::available(const QUuid& cat, bool interruptingIdle, DeskCatCompany::Idle what) const
{
    if (desk.cats->isFollowing(cat))
        return false;
    if (!interruptingIdle && idleActionUntil.value(cat, 0) > now())
        return false;
    const DeskCatCompany* found = company(cat);
    return found && found->mayIdle(what);
}

void IdleRoutine::deferRoutine(const QUuid& cat)
{
    // The quiet time holds back walks and visits for the whole desk, while the gesture delay
    // applies to this cat. Moving nextIdle and dropping the lock also make a gesture callback
    // still on its way fail its comparison with `until`.
    const double until = now() + DeskRoutine::interactionCooldown;
    quietUntil = until;
    nextIdle.insert(cat, until);
    idleActionUntil.remove(cat);
}

void IdleRoutine::pollRoutine(double at, Point mouse, bool pointerBusy)
{
    CatWalker& main = *desk.mainCat;
    emit visitsDue(at);
    const QList<DeskCatProfile> cats = desk.cats->cats();
    // An automatic nap ends on time; the woken cat is left alone a second.
    for (const DeskCatProfile& profile : cats) {
        DeskCatCompany* cat = company(profile.id);
        const std::optional<double> napEnds = cat ? cat->nap().automaticEnd() : std::nullopt;
        if (napEnds && at >= *napEnds) {
            cat->wake();
            // The lock ends after `at`, so the nap loop below, which wants it at or before `at`,
            // cannot put the cat back to sleep in this same tick.
            idleActionUntil.insert(profile.id, at + 1);
        }
    }
    // Visits and naps that must end are handled above this point, so they still end while planner
    // work holds the main cat.
    if (!main.isFree(CatHoldSets::plannerWork))
        return;

    const double systemIdle =
        desk.services.globalInput ? desk.services.globalInput->secondsSinceLastInput() : 0;
    const bool menuOpen = !main.isFree(CatHold::menuOpen);
    if (!menuOpen) {
        const int delay = main.idleSleepDelay();
        for (const DeskCatProfile& profile : cats) {
            DeskCatCompany* cat = company(profile.id);
            if (cat && !desk.visits().isVisiting(profile.id) && !desk.cats->isFollowing(profile.id) &&
                idleActionUntil.value(profile.id, 0) <= at)
                cat->napWhenIdle(systemIdle, delay, at);
        }
    }
    if (menuOpen || !main.isFree(CatHold::keyboardPrivacy))
        return;

    const bool walkDue = main.isAutomatic() && at >= main.nextWalk();
    const bool visitsOn = desk.visits().automaticVisits();
    // A visit needs two cats or more, nobody walking behind a leader and no visit already under
    // way.
    const bool visitDue =
        visitsOn && at >= desk.visits().nextVisit() && cats.size() > 1 &&
        std::none_of(cats.cbegin(), cats.cend(),
                     [this](const DeskCatProfile& cat) { return desk.cats->isFollowing(cat.id); }) &&
        !desk.visits().visitUnderway();
    // Calm gates visits and walks but not the gestures further down, which go on during the quiet
    // time or while the pointer is busy.
    const bool calm =
        at >= quietUntil && !pointerBusy && main.isFree(CatHoldSets::userBusy) && !main.pointerNearToy(mouse);
    const int hour = desk.services.clock ? desk.services.clock->now().toLocalTime().time().hour() : 12;
    const DeskRoutine routine{hour, systemIdle};
    if (calm) {
        // The visit goes first: a directly connected slot has run by the time the walk is tested,
        // so isVisiting below already sees a visit it started with the main cat.
        if (visitDue && routine.allowsVisit())
            emit automaticVisitDue(at);
        const QUuid& walker = desk.cat->id();
        if (walkDue && routine.allowsWalk() && available(walker, false, false) &&
            !desk.visits().isVisiting(walker))
            emit shortWalkDue();
    }
    // The switch for automatic visits also turns the idle gestures off.
    if (!visitsOn)
        return;
    for (const DeskCatProfile& profile : cats) {
        if (!desk.visits().isVisiting(profile.id) &&
            available(profile.id, false, DeskCatCompany::Idle::gesture))
            playIdleAction(profile, routine, at);
    }
}

void IdleRoutine::playIdleAction(const DeskCatProfile& profile, const DeskRoutine& routine, double at)
{
    const QUuid id = profile.id;
    if (!desk.services.random)
        return;
    const auto next = nextIdle.constFind(id);
    // The first call for a cat merely draws a delay, so cats do not start gesturing the moment
    // they appear.
    if (next == nextIdle.cend()) {
        nextIdle.insert(id, at + DeskRoutine::draw(DeskRoutine::firstGestureDelay, *desk.services.random));
        return;
    }
    if (at < *next)
        return;

    const auto personality = DeskCatOptions::shared().personality(profile.look.customization);
    const std::optional<LastIdle> last = lastIdleAction(id);
    const QList<DeskRoutine::Gesture> candidates = routine.gestures(
        last ? std::optional(last->gesture) : std::nullopt, last ? last->longActivity : std::nullopt);
    QList<DeskRoutine::Gesture> pool = candidates;
    if (personality) {
        QList<DeskRoutine::Gesture> preferred;
        for (DeskRoutine::Gesture candidate : candidates)
            if (personality->gestures.contains(candidate))
                preferred.append(candidate);
        // A preferred gesture ends up in the pool four times, the others once: candidates A, B and
        // C with B preferred give A, B, C, B, B, B.
        for (int i = 0; i < 3; ++i)
            pool += preferred;
    }
    const DeskBond::Temperament temperament = desk.temperament(id).value_or(DeskBond::Temperament::shy);
    const std::optional<DeskRoutine::Gesture> chosen = gesture(temperament, pool, *desk.services.random);
    if (!chosen)
        return;

    // A provisional two-second lock covers the wait for the flipbook's answer. The same value goes
    // into both tables, so the callback can recognise its own request.
    const double until = at + 2;
    nextIdle.insert(id, until);
    idleActionUntil.insert(id, until);
    const double activity = personality ? personality->activity : 1;
    // The callback captures `this` and may outlive the routine; the weak pointer expires with the
    // member `alive`.
    const std::weak_ptr<bool> watch = alive;
    const DeskCat* cat = desk.cats->stack(id);
    if (!cat)
        return;
    const auto done = [this, watch, id, until, g = *chosen, last, routine, activity](double d) {
        if (watch.expired() || idleActionUntil.value(id, -1) != until || nextIdle.value(id, -1) != until)
            return;
        // No usable duration means nothing played: the cat is unlocked, but nextIdle stays at
        // `until`, which spaces out the next try.
        if (!std::isfinite(d) || d <= 0) {
            idleActionUntil.remove(id);
            return;
        }
        qCDebug(lcDesktop, "Desktop cat started daily activity: %s", qPrintable(rawValue(g)));
        const double end = now() + d;
        // A short gesture carries the earlier long activity forward, so routine.gestures still
        // learns of it.
        lastIdle.insert(
            id, {g, isLongActivity(g) ? std::optional(g) : (last ? last->longActivity : std::nullopt)});
        idleActionUntil.insert(id, end);
        // A livelier cat rests less: with the end at 110, a pause of 30 and an activity of 1.5,
        // the next gesture is due at 130. An activity of zero or below counts as 1.
        const double pause = routine.gestureBreak(*desk.services.random);
        nextIdle.insert(id, end + pause / (activity > 0 ? activity : 1));
    };
    cat->flipbook().playGesture(rawValue(*chosen), done);
}

std::optional<double> IdleRoutine::idleActionEnd(const QUuid& cat) const
{
    // Entries stay after their time has passed, so the returned end may lie in the past.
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
