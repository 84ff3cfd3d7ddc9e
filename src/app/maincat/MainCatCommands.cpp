// SPDX-License-Identifier: GPL-3.0-or-later
// A menu's commands for the main cat, and what the cats' shared areas ask of it.
#include "app/maincat/MainCatCommands.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/DesktopServices.h"
#include "pet/cat/CatNap.h"
#include "pet/cat/CatProfileChange.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/IdleRoutine.h"
#include "ui/model/PetContextMenuPlacement.h"
#include "ui/model/PetMenuState.h"

#include <QJsonObject>

void MainCatCommands::describe(PetMenuState& state) const
{
    const DeskCat& cat = *desk.cat;
    state.ready = cat.page().isReady();
    state.hasHat = cat.canTossHat();
    state.hatLoose = !cat.hatAreas().isEmpty();
    if (const auto& walk = shape.walker->patrol())
        state.motion = walk->action;
    const CatNap& nap = *shape.nap;
    state.sleeping = !nap.isAwake();
    state.yawning = nap.stage().kind == CatNap::Stage::Kind::yawning;
    state.name = desk.records->preferences().name;
    state.nest = desk.records->preferences().nest;
}

std::optional<Rect> MainCatCommands::contextMenuHead() const
{
    const DeskCat& cat = *desk.cat;
    const Panel* panel = cat.panel();
    if (!panel || !panel->isVisible())
        return std::nullopt;
    return PetMenuPlacement::headBounds(panel->frame(), cat.hitAreas(), !cat.corner().animation);
}

std::optional<ScreenInfo> MainCatCommands::screen() const
{
    const Panel* panel = desk.cat->panel();
    if (!panel)
        return std::nullopt;
    return desk.places.panel->screenNearPoint(panel->frame().center());
}

void MainCatCommands::stroke()
{
    shape.walker->stopWalk(false);
    desk.society.bonds->stroke(std::nullopt);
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
    shape.playAction(QStringLiteral("profession"));
}

void MainCatCommands::giveNest(DeskNest nest)
{
    CatRecordStore& records = *desk.records;
    DeskSettingsModel* settings = records.settings();
    DeskPreferences preferences = records.preferences();
    preferences.nest = nest;
    records.setPreferences(preferences);
    records.savePreferences();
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
    MainPanel& panel = *desk.places.panel;
    desk.activities.study->closeVocabulary(true);
    desk.places.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    shape.walker->stopWalk(false);
    panel.savePosition();
    panel.restorePosition(screen, std::nullopt);
    panel.savePosition();
    desk.places.visibility->updateFullScreenVisibility();
}

void MainCatCommands::applyProfile(const DeskCatProfile& old, const DeskCatProfile& changed)
{
    CatRecordStore& records = *desk.records;
    DeskPreferences preferences = records.preferences();
    if (changed.percent != old.percent)
        preferences.scalePercent = changed.percent;
    preferences.name = changed.displayName();
    preferences.nest = changed.nest;
    records.setPreferences(preferences);
    if (records.appearance() != changed.look) {
        if (records.appearance().cursor != changed.look.cursor)
            desk.activities.toys->dropCursorToy();
        records.setAppearance(changed.look);
    }
    const CatProfileChange change{
        .resize =
            [this](const DeskCatProfile&) {
                if (shape.walker->patrol())
                    shape.walker->stopWalk(false);
                desk.places.panel->resizeOverlay(false);
            },
        .lookChanged =
            [this](const DeskStringMap& payload) { desk.activities.streaming->applyAppearance(payload); }};
    change.apply(*desk.cat, old, changed);
}

bool MainCatCommands::onScreen() const
{
    return desk.places.visibility->showingPet();
}

void MainCatCommands::walkTo(const QString& action, Point destination, const Rect& area)
{
    const DeskPetPanel* panel = desk.cat->panel();
    if (!panel)
        return;
    const Point start = panel->frame().origin;
    CatWalker& walker = *shape.walker;
    const int token = walker.takeGeneration();
    walker.startPatrol({token, start, area, action});
    desk.cat->page().send(
        QStringLiteral("meet"),
        QJsonObject{{"x", destination.x - start.x}, {"y", destination.y - start.y}, {"token", token}});
}

void MainCatCommands::stopWalking()
{
    shape.dropWalk();
    desk.cat->page().send(QStringLiteral("stop"));
}

void MainCatCommands::savePlace()
{
    desk.places.panel->savePosition();
}

void MainCatCommands::joinWalk(const QJsonObject& payload, const Rect& area)
{
    const DeskPetPanel* panel = desk.cat->panel();
    if (!panel)
        return;
    QJsonObject message = payload;
    message.insert(QStringLiteral("token"),
                   shape.walker->beginWalk(QStringLiteral("follow"), panel->frame().origin, area));
    desk.cat->page().send(QStringLiteral("follow"), message);
}

void MainCatCommands::stopFollowWalk()
{
    const auto& walk = shape.walker->patrol();
    if (!walk || walk->action != u"follow")
        return;
    shape.dropWalk();
    desk.cat->page().send(QStringLiteral("stop"));
    desk.places.panel->savePosition();
}

void MainCatCommands::wake()
{
    shape.walker->wake();
}

void MainCatCommands::napWhenIdle(double systemIdle, int delay, double at)
{
    if (delay > 0 && shape.walker->isFree(CatHoldSets::idleInPlace) &&
        std::min(at - shape.lastInteractionAt(), systemIdle) >= delay)
        shape.napAutomatically();
}

bool MainCatCommands::mayIdle(Idle what) const
{
    const CatWalker& walker = *shape.walker;
    switch (what) {
    case Idle::inPlace:
        return walker.isFree(CatHoldSets::idleInPlace);
    case Idle::gesture:
        return walker.isFree(CatHoldSets::idleInPlace | CatHold::pointerHunt) &&
               desk.planner->reminderMotionUntil() <= desk.platform->clock->uptime();
    case Idle::away:
        return walker.isFree(CatHoldSets::idleAway);
    }
    return false;
}

bool MainCatCommands::mayBeWelcomed() const
{
    return shape.walker->isFree(CatHoldSets::greeted);
}

void MainCatCommands::feed(std::function<void()> started)
{
    // Asked again once out of the corner, the cat may be away or in a focus session by then.
    if (!shape.walker->isFree(CatHoldSets::feeding | CatHoldSets::feedingBlocked))
        return;
    const QPointer<QObject> guard = owner;
    if (desk.places.corner->waitForCornerArrival([this, guard, started] {
            if (guard)
                feed(started);
        }))
        return;
    shape.readyForFood();
    shape.walker->noteInteraction(desk.platform->clock->uptime());
    desk.society.routine->deferRoutine(desk.cat->id());
    if (started)
        started();
    desk.cat->page().send(QStringLiteral("action"), QStringLiteral("feed"));
}
