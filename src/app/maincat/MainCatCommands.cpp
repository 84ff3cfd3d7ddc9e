// SPDX-License-Identifier: GPL-3.0-or-later
// A menu's commands for the main cat, and what the cats' shared areas ask of it.
#include "app/maincat/MainCatCommands.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCatCalls.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/DesktopServices.h"
#include "pet/cat/CatNap.h"
#include "pet/cat/CatProfileChange.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/MainCatState.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "pet/panel/PetInputView.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/IdleRoutine.h"
#include "ui/model/PetContextMenuPlacement.h"
#include "ui/model/PetMenuState.h"

#include <QJsonObject>

// Carries out menu commands and the cats' shared requests on the main cat by driving its state,
// page, panel and stored records. Naps run through `sleep`, which calls back into this object by
// way of sleepShape(). Walks begun here are entered in the state under a token, and the same token
// goes to the page that plays them. The sleep and walk toggles may be put off while the cat moves
// to or from its corner, and then run again from the start. The constructor reads `this->desk`
// because the parameter is already moved from, so `desk` must be declared before `sleep`.
MainCatCommands::MainCatCommands(Desk desk, QObject* owner)
    : desk(std::move(desk)), owner(owner), sleep(*this->desk.cat, this->desk.state->nap(), sleepShape())
{
}

// The main cat yawns on every nap it is heard in, puts its walk, toy and keyboard away first, and its
// next walk follows each change.
CatSleep::Shape MainCatCommands::sleepShape()
{
    // The callbacks capture `this` and look up the areas when they run, so this object must stay
    // at its address for as long as `sleep` can call them. An automatic nap has the quieter yawn,
    // 0.32 against 0.52.
    return {.clock = desk.platform->clock,
            .voice = {.yawn = 0.52, .automaticYawn = 0.32, .wake = 0.48},
            .audible = [this] { return desk.cat->page().isReady() && desk.visibility->showingPet(); },
            .play =
                [this](const QString& name, double volume) {
                    desk.activities.sounds->playSound(name, volume, false, 1, std::nullopt);
                },
            .stop = [this](const QString& name) { desk.activities.sounds->stopSound(name); },
            .settle =
                [this] {
                    desk.state->stopWalk(false);
                    desk.activities.toys->clearToy();
                    desk.activities.keyboard->clearKeyboard();
                },
            .woke = [this](double at) { desk.state->noteInteraction(at); },
            .changed = [this](bool fromAutomaticNap) { desk.state->scheduleWalk(fromAutomaticNap); }};
}

void MainCatCommands::describe(PetMenuState& state) const
{
    const DeskCat& cat = *desk.cat;
    state.ready = cat.page().isReady();
    state.hasHat = cat.canTossHat();
    state.hatLoose = !cat.hatAreas().isEmpty();
    // Without a patrol `motion` keeps the value the caller passed in.
    if (const auto& walk = desk.state->patrol())
        state.motion = walk->action;
    const CatNap& nap = desk.state->nap();
    // Covers every nap stage other than awake, while `yawning` below singles out one stage.
    state.sleeping = !nap.isAwake();
    state.yawning = nap.stage().kind == CatNap::Stage::Kind::yawning;
    state.name = desk.records->preferences().name;
    state.nest = desk.records->preferences().nest;
}

std::optional<Rect> MainCatCommands::contextMenuHead() const
{
    const DeskCat& cat = *desk.cat;
    const Panel* panel = cat.panel();
    // A hidden panel still has a frame, so visibility is tested too and no head is given for a cat
    // that is not on show.
    if (!panel || !panel->isVisible())
        return std::nullopt;
    return PetMenuPlacement::headBounds(panel->frame(), cat.hitAreas(), !cat.corner().animation);
}

void MainCatCommands::stroke()
{
    desk.society.bonds->stroke(desk.cat->id());
}

void MainCatCommands::play(DeskToy toy)
{
    desk.activities.toys->pickToy(toy);
}

void MainCatCommands::meow()
{
    desk.activities.sounds->meow();
}

void MainCatCommands::reload()
{
    desk.cat->page().reloadPet();
}

void MainCatCommands::playHat(bool flag)
{
    desk.cat->page().send(QStringLiteral("playHat"), flag);
}

void MainCatCommands::playProfession()
{
    desk.state->playAction(QStringLiteral("profession"));
}

void MainCatCommands::giveNest(DeskNest nest)
{
    // The nest is kept twice, in the preferences and in the cat's own profile, and both have to
    // change or they would disagree. The page is told last, even when no profile has this cat's
    // id.
    CatRecordStore& records = *desk.records;
    DeskSettingsModel* settings = records.settings();
    DeskPreferences preferences = records.preferences();
    preferences.nest = nest;
    records.setPreferences(preferences);
    records.savePreferences();
    // The loop edits a local list, so setCats() must hand it back before the profiles are saved.
    DeskCatList cats = settings->cats();
    for (DeskCatProfile& profile : cats) {
        if (profile.id == desk.cat->id()) {
            profile.nest = nest;
            settings->setCats(cats);
            records.saveCatProfiles();
            break;
        }
    }
    desk.cat->page().send(QStringLiteral("nest"), rawValue(nest));
}

void MainCatCommands::moveTo(const ScreenInfo& screen)
{
    MainPanel& panel = *desk.panel;
    // Study, corner and walk end first, so the position saved next is where the cat is left after
    // them.
    desk.activities.study->closeVocabulary(true);
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.state->stopWalk(false);
    panel.savePosition();
    panel.restorePosition(screen, std::nullopt);
    // The first save keeps the place on the screen it leaves, this one the place it was given on
    // the new screen. Full screen visibility is then worked out for the panel where it now stands.
    panel.savePosition();
    desk.visibility->updateFullScreenVisibility();
}

void MainCatCommands::applyProfile(const DeskCatProfile& old, const DeskCatProfile& changed)
{
    CatRecordStore& records = *desk.records;
    DeskPreferences preferences = records.preferences();
    // Copied only on a change, so a scale in the preferences that differs from the profile
    // survives an edit of, say, the name alone. Going from 100 to 120 stores 120.
    if (changed.percent != old.percent)
        preferences.scalePercent = changed.percent;
    preferences.name = changed.displayName();
    preferences.nest = changed.nest;
    records.setPreferences(preferences);
    if (records.appearance() != changed.look) {
        // Compared before setAppearance() below, which would replace the old cursor this test
        // needs.
        if (records.appearance().cursor != changed.look.cursor)
            desk.activities.toys->dropCursorToy();
        records.setAppearance(changed.look);
    }
    const CatProfileChange change{
        .resize =
            [this](const DeskCatProfile&) {
                if (desk.state->patrol())
                    desk.state->stopWalk(false);
                desk.panel->resizeOverlay(false);
            },
        .lookChanged =
            [this](const DeskStringMap& payload) { desk.activities.streaming->applyAppearance(payload); }};
    // Applied last, so the resize and look callbacks run with the new preferences and appearance
    // already in the records.
    change.apply(*desk.cat, old, changed);
}

bool MainCatCommands::onScreen() const
{
    return desk.visibility->showingPet();
}

std::optional<ScreenInfo> MainCatCommands::screen() const
{
    const Panel* panel = desk.cat->panel();
    if (!panel)
        return std::nullopt;
    // The centre decides, so a cat lying across two screens is judged by where its middle is.
    return desk.panel->screenNearPoint(panel->frame().center());
}

void MainCatCommands::walkTo(const QString& action, Point destination, const Rect& area)
{
    const DeskPetPanel* panel = desk.cat->panel();
    if (!panel)
        return;
    const Point start = panel->frame().origin;
    CatWalker& walker = *desk.state;
    // One token goes into both the patrol and the message, which ties what the page plays to this
    // walk. The patrol is entered before the page hears of it.
    const int token = walker.takeGeneration();
    walker.startPatrol({token, start, area, action});
    // The page gets the way to go, not a place on the desktop: from (300, 40) to (500, 40) it is
    // sent x 200, y 0.
    desk.cat->page().send(
        QStringLiteral("meet"),
        QJsonObject{{"x", destination.x - start.x}, {"y", destination.y - start.y}, {"token", token}});
}

void MainCatCommands::stopWalking()
{
    // Ends any walk whatever its action and does not store the position; savePlace() does that
    // separately. Compare stopFollowWalk().
    desk.state->endPatrol();
    desk.cat->page().send(QStringLiteral("stop"));
}

void MainCatCommands::savePlace()
{
    desk.panel->savePosition();
}

void MainCatCommands::joinWalk(const QJsonObject& payload, const Rect& area)
{
    const DeskPetPanel* panel = desk.cat->panel();
    if (!panel)
        return;
    QJsonObject message = payload;
    // beginWalk() enters the follow walk in the state and returns its token. Inserting it replaces
    // a token the payload may already carry.
    message.insert(QStringLiteral("token"),
                   desk.state->beginWalk(QStringLiteral("follow"), panel->frame().origin, area));
    desk.cat->page().send(QStringLiteral("follow"), message);
}

void MainCatCommands::stopFollowWalk()
{
    const auto& walk = desk.state->patrol();
    // Only a follow walk is ended here. A walk the cat is taking by itself goes on, and without a
    // walk nothing is sent or saved.
    if (!walk || walk->action != u"follow")
        return;
    desk.state->endPatrol();
    desk.cat->page().send(QStringLiteral("stop"));
    desk.panel->savePosition();
}

void MainCatCommands::wake()
{
    setSleeping(false, false);
}

void MainCatCommands::napWhenIdle(double systemIdle, int delay, double at)
{
    // A delay of 0 turns automatic naps off. The shorter of the two idle times counts, so activity
    // at either the cat or the computer keeps it awake: with delay 300, `at` 1000, last
    // interaction 600 and systemIdle 120, the smaller of 400 and 120 is 120 and no nap starts.
    // With systemIdle 350 it does.
    if (delay > 0 && desk.state->isFree(CatHoldSets::idleInPlace) &&
        std::min(at - desk.state->lastInteractionAt(), systemIdle) >= delay)
        setSleeping(true, true);
}

bool MainCatCommands::mayIdle(Idle what) const
{
    const CatWalker& walker = *desk.state;
    switch (what) {
    case Idle::inPlace:
        return walker.isFree(CatHoldSets::idleInPlace);
    case Idle::gesture:
        // A gesture asks for more than idling in place: no pointer hunt, and a reminder motion
        // whose end time has been reached.
        return walker.isFree(CatHoldSets::idleInPlace | CatHold::pointerHunt) &&
               desk.planner->reminderMotionUntil() <= desk.platform->clock->uptime();
    case Idle::away:
        return walker.isFree(CatHoldSets::idleAway);
    }
    return false;
}

bool MainCatCommands::mayBeWelcomed() const
{
    return desk.state->isFree(CatHoldSets::greeted);
}

bool MainCatCommands::mayBeFed() const
{
    return desk.state->isFree(CatHoldSets::feeding);
}

bool MainCatCommands::waitForCorner(std::function<void()> then)
{
    return desk.corner->waitForCornerArrival(std::move(then));
}

bool MainCatCommands::readyForFood()
{
    desk.calls->readyForFood();
    // Being fed counts as an interaction, so the idle time that napWhenIdle() measures starts
    // over.
    desk.state->noteInteraction(desk.platform->clock->uptime());
    return true;
}

// Petted from a menu, the main cat stops its walk where it is, in its corner or out.
bool MainCatCommands::stopToBeStroked(std::function<void()>)
{
    // The callback is not kept, since nothing here is waited for.
    desk.state->stopWalk(false);
    return false;
}

void MainCatCommands::putOffWalk()
{
    desk.state->scheduleWalk(false);
}

bool MainCatCommands::takeNote()
{
    return desk.planner->playReminderMotion(DeskReminderMotion::takeNote, std::nullopt);
}

const CatNap& MainCatCommands::nap() const
{
    return desk.state->nap();
}

// Out of the ground in study, while tucked and while moving to or from the corner (unless a landing is
// reserved); it nests in its bed unless it walks or plays.
std::optional<DeskCatBody> MainCatCommands::groundBody(bool reservingLanding) const
{
    const DeskCat& pet = *desk.cat;
    const Panel* panel = pet.panel();
    const CornerHideOut& corner = *desk.corner;
    // `reservingLanding` lifts only the bar on a moving cat. In study or tucked in the corner it
    // has no body either way.
    if (!panel || desk.activities.study->vocabularyFrame() ||
        (corner.animation().has_value() && !reservingLanding) || corner.hiddenInCorner())
        return std::nullopt;
    const Rect frame = panel->frame();
    const std::optional<Point> dragOrigin = dragGroundOrigin();
    const DeskPreferences& preferences = desk.records->preferences();
    DeskCatBody body;
    // During a drag the input view's ground origin, when there is one, replaces the panel's. The
    // size still comes from the panel.
    body.origin = dragOrigin.value_or(frame.origin);
    body.size = frame.size;
    body.scale = preferences.scaleFactor();
    body.yaw = pet.heading();
    body.lying = pet.lying();
    body.lift = pet.lift();
    body.nest = preferences.nest != DeskNest::none && !desk.state->patrol() &&
                !desk.activities.toys->activeToy() && !desk.activities.keyboard->activeKeyboard();
    return body;
}

std::optional<Point> MainCatCommands::dragGroundOrigin() const
{
    const PetInputView* input = desk.cat->input();
    return input ? input->dragGroundOrigin() : std::nullopt;
}

// --- Naps and walks

void MainCatCommands::setSleeping(bool sleeping, bool automatic)
{
    sleep.set(sleeping, automatic);
}

void MainCatCommands::toggleSleep()
{
    // The corner may call back much later, when the owner could be gone. The QPointer, copied into
    // the callback, is null by then and the toggle is dropped. When the wait is accepted nothing
    // else happens now, and the whole toggle runs again afterwards.
    const QPointer<QObject> guard = owner;
    CornerHideOut& corner = *desk.corner;
    if (corner.waitForCornerArrival([this, guard] {
            if (guard)
                toggleSleep();
        }))
        return;
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.society.routine->deferRoutine(desk.cat->id());
    desk.activities.study->closeVocabulary(true);
    // Comes before the toggle because the `audible` callback asks whether the cat is showing.
    desk.visibility->unhide();
    sleep.toggle();
}

void MainCatCommands::toggleWalk()
{
    const QPointer<QObject> guard = owner;
    CornerHideOut& corner = *desk.corner;
    if (corner.waitForCornerArrival([this, guard] {
            if (guard)
                toggleWalk();
        }))
        return;
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.society.routine->deferRoutine(desk.cat->id());
    // A visit is looked at before the patrol: toggling during one only cancels it and starts no
    // walk.
    if (desk.society.visits->isVisiting(desk.cat->id())) {
        desk.society.visits->cancelVisit(desk.cat->id());
        return;
    }
    if (const auto& walk = desk.state->patrol()) {
        // A follow walk is stopped at once through the state. Any other walk is asked to settle
        // and keeps its patrol until the page reports back.
        if (walk->action == u"follow") {
            desk.state->stopWalk(false);
        } else {
            // The walk ends when the page reports it finished.
            desk.walks->stopFollowers(desk.cat->id());
            // Cleared before the page settles, so no queued action is waiting to follow the walk
            // being ended.
            desk.state->setNextManualAction(std::nullopt);
            desk.cat->page().send(QStringLiteral("settle"), true);
        }
        return;
    }
    // Reached only when a walk is to start, so a cat hidden by the user is not unhidden just to
    // end one.
    desk.visibility->unhide();
    desk.walks->startWalk(false);
}
