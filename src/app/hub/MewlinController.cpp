// The hub: makes the areas, wires them and runs the desktop's start-up, suspend and resume.
#include "app/hub/MewlinController.h"

#include "activities/CaptureStreaming.h"
#include "activities/CursorHunt.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "activities/model/DeskSoundRequest.h"
#include "agents/AgentNotices.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/Termination.h"
#include "app/loop/DesktopLoop.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "pet/model/records/DeskCatOptions.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "platform/FilePanels.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/DeskCompanion.h"
#include "society/IdleRoutine.h"
#include "society/PibbinCorner.h"
#include "society/model/DeskWalkPlan.h"
#include "updates/DeskDistribution.h"

#include <QTimer>

namespace {

// The notices see the main cat and ask the areas around it whether it is free.
AgentNotices::Desk agentDesk(MewlinController& hub)
{
    AgentNotices::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = hub.services().defaults;
    desk.clock = hub.services().clock;
    desk.accessibility = hub.services().accessibility;
    desk.urls = hub.services().urls;
    desk.mainCat = [&hub]() -> CatPlaymate& { return hub.mainCat(); };
    desk.screenNearPoint = [&hub](Point point) { return hub.mainPanel().screenNearPoint(point); };
    desk.setStreamingAgent = [&hub](std::optional<QVariantMap> state) {
        hub.streaming().setBroadcastAgent(std::move(state));
    };
    return desk;
}

KeyboardPlay::Desk keyboardDesk(MewlinController& hub)
{
    KeyboardPlay::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = hub.services().defaults;
    desk.clock = hub.services().clock;
    desk.keysShown = [&hub] { return hub.visibility().showingOutsideStudy(); };
    desk.input = hub.services().globalInput;
    desk.secure = hub.services().secureInput;
    desk.mainCat = [&hub]() -> CatPlaymate& { return hub.mainCat(); };
    desk.panel = [&hub]() -> CatPanelPlace& { return hub.mainPanel(); };
    desk.volume = [&hub] { return hub.sounds().effectVolume(); };
    desk.playback = hub.services().sounds;
    desk.resources = Files::applicationResources();
    return desk;
}

CaptureStreaming::Desk streamingDesk(MewlinController& hub)
{
    CaptureStreaming::Desk desk;
    desk.displayFrame = [&hub](Point point) { return hub.mainPanel().displayFrameNear(point); };
    desk.quiet = [&hub] { return hub.planner().quiet(); };
    desk.secure = hub.services().secureInput;
    desk.look = [&hub] { return hub.records().appearance().payload(hub.records().preferences().name); };
    desk.updateVisibility = [&hub] { hub.visibility().updateVisibility(); };
    desk.closeStudy = [&hub] { hub.study().closeVocabulary(false); };
    desk.endReminderMotion = [&hub] { hub.planner().endReminderMotion(false, false); };
    desk.capture = {hub.services().clock, hub.services().defaults, hub.services().screens,
                    hub.services().makeWebView};
    return desk;
}

StudyMode::Desk studyDesk(MewlinController& hub)
{
    StudyMode::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.records = &hub.records();
    desk.visibility = [&hub]() -> CatVisibility& { return hub.visibility(); };
    desk.screenNear = [&hub](Point point) { return hub.mainPanel().screenNearPoint(point); };
    desk.dismissMenu = [&hub] { hub.menus().dismissContextMenu(); };
    desk.mainCat = [&hub]() -> CatPlaymate& { return hub.mainCat(); };
    desk.muted = [&hub] { return hub.sounds().isMuted(); };
    desk.restingFrame = [&hub](const Rect& before) { return hub.mainPanel().restingFrame(before); };
    desk.keyboard = &hub.keyboard();
    return desk;
}

TabletPen::Desk penDesk(MewlinController& hub)
{
    TabletPen::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.capture = &hub.streaming();
    desk.secure = hub.services().secureInput;
    desk.displayFrame = [&hub](Point point) { return hub.mainPanel().displayFrameNear(point); };
    desk.penShown = [&hub] { return hub.visibility().showingOutsideStudy(); };
    desk.mainCat = [&hub]() -> CatPlaymate& { return hub.mainCat(); };
    desk.input = hub.services().globalInput;
    desk.clock = hub.services().clock;
    desk.defaults = hub.services().defaults;
    desk.followingChanged = [&hub](bool follows) { hub.bindings().setTabletFollowing(follows); };
    return desk;
}

ToyPlay::Desk toyDesk(MewlinController& hub)
{
    ToyPlay::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.input = hub.services().globalInput;
    desk.records = &hub.records();
    desk.keyboard = &hub.keyboard();
    desk.tablet = &hub.tabletPen();
    desk.cursorHunt = &hub.cursorHunt();
    desk.mainCat = [&hub]() -> CatPlaymate& { return hub.mainCat(); };
    desk.panel = [&hub]() -> CatPanelPlace& { return hub.mainPanel(); };
    desk.activity = [&hub] {
        const DesktopLoop& loop = hub.loop();
        return DeskActivityReport::State{loop.lastMousePosition(), loop.isInputIdle(),
                                         loop.isPointerHunting(), hub.mainCat().lastInteractionAt()};
    };
    desk.setActivity = [&hub](const DeskActivityReport::State& state) {
        DesktopLoop& loop = hub.loop();
        loop.setLastMousePosition(state.lastMousePosition);
        loop.setInputIdle(state.inputIdle);
        hub.mainCat().noteInteraction(state.lastInteractionAt);
        loop.setPointerHunting(state.pointerHunting);
    };
    desk.focusActive = [&hub] { return hub.planner().focusActive(); };
    desk.blocksPetInput = [&hub](Point mouse) { return hub.bindings().blocksPetInput(mouse); };
    return desk;
}

CursorHunt::Desk cursorHuntDesk(MewlinController& hub)
{
    const DesktopServices& platform = hub.services();
    CursorHunt::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.clock = platform.clock;
    desk.screens = platform.screens;
    desk.input = platform.globalInput;
    desk.artwork = platform.cursorArtwork;
    desk.records = &hub.records();
    desk.keyboard = &hub.keyboard();
    desk.canPlayWithPointer = [&hub] { return hub.toys().canPlayWithPointer(); };
    desk.mainCat = [&hub]() -> CatPlaymate& { return hub.mainCat(); };
    desk.panel = [&hub]() -> CatPanelPlace& { return hub.mainPanel(); };
    desk.blocksPetInput = [&hub](Point mouse) { return hub.bindings().blocksPetInput(mouse); };
    return desk;
}

GroundLayering::Desk groundDesk(MewlinController& hub)
{
    GroundLayering::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.records = &hub.records();
    desk.study = &hub.study();
    desk.toys = &hub.toys();
    desk.keyboard = &hub.keyboard();
    desk.cornerMoving = [&hub] { return hub.corner().animation().has_value(); };
    desk.hiddenInCorner = [&hub] { return hub.corner().hiddenInCorner(); };
    desk.walking = [&hub] { return hub.mainCat().patrol().has_value(); };
    desk.roster = &hub.roster();
    desk.groundContact = [&hub](const QUuid& cat) { hub.walks().groundContact(cat); };
    desk.displayNear = [&hub](Point point) { return hub.mainPanel().displayNearPoint(point); };
    return desk;
}

Visibility::Desk visibilityDesk(MewlinController& hub)
{
    Visibility::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.clock = hub.services().clock;
    desk.screens = hub.services().screens;
    desk.windows = hub.services().windows;
    desk.records = &hub.records();
    desk.study = &hub.study();
    desk.agents = &hub.agents();
    desk.streaming = &hub.streaming();
    desk.sounds = &hub.sounds();
    desk.keyboard = &hub.keyboard();
    desk.toys = &hub.toys();
    desk.cursorHunt = &hub.cursorHunt();
    desk.screenNearPoint = [&hub](Point point) { return hub.mainPanel().screenNearPoint(point); };
    desk.suspended = [&hub] { return hub.loop().isSuspended(); };
    desk.resetPointerHunt = [&hub] { hub.loop().resetPointerHunt(); };
    desk.dropCursorHold = [&hub] { hub.cursorHunt().resetCursorHunt(); };
    desk.refreshTimer = [&hub] {
        if (hub.loop().timer())
            hub.loop().refreshDesktopTimer();
    };
    desk.corner = [&hub]() -> CatHideOut& { return hub.corner(); };
    desk.quiet = [&hub] { return hub.planner().quiet(); };
    desk.updateWorkPropVisibility = [&hub] { hub.planner().updateWorkPropVisibility(); };
    desk.dismissToday = [&hub] { hub.planner().today().dismiss(); };
    desk.endReminderMotion = [&hub] { hub.planner().endReminderMotion(false, false); };
    desk.noteInteraction = [&hub](double at) { hub.mainCat().noteInteraction(at); };
    desk.asleep = [&hub] { return hub.mainCat().sleepStage() == MainCat::SleepStage::asleep(); };
    desk.scheduleWalk = [&hub] { hub.mainCat().scheduleWalk(false); };
    desk.stopWalk = [&hub] { hub.mainCat().stopWalk(false); };
    desk.resetStroke = [&hub] { hub.bonds().resetStroke(); };
    desk.forgetPurrLevels = [&hub] { hub.bonds().forgetPurrLevels(); };
    desk.updateCompanionVisibility = [&hub] { hub.roster().updateCompanionVisibility(); };
    return desk;
}

CornerHideOut::Desk cornerDesk(MewlinController& hub)
{
    CornerHideOut::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.clock = hub.services().clock;
    desk.random = hub.services().random;
    desk.records = &hub.records();
    desk.visibility = &hub.visibility();
    desk.ground = &hub.ground();
    desk.streaming = &hub.streaming();
    desk.toys = &hub.toys();
    desk.keyboard = &hub.keyboard();
    desk.screenNearPoint = [&hub](Point point) { return hub.mainPanel().screenNearPoint(point); };
    desk.clamp = [&hub](Point origin, const Rect& area) { return hub.mainPanel().clamp(origin, area, 0); };
    desk.suspended = [&hub] { return hub.loop().isSuspended(); };
    desk.pressedMouseButtons = [&hub] { return hub.loop().pressedMouseButtons(); };
    desk.quiet = [&hub] { return hub.planner().quiet(); };
    desk.startWaitingReminder = [&hub] { return hub.planner().startWaitingReminder(); };
    desk.reminderMotionUntil = [&hub] { return hub.planner().reminderMotionUntil(); };
    desk.endReminderMotion = [&hub] { hub.planner().endReminderMotion(false, false); };
    desk.interacting = [&hub] { return hub.mainCat().isInteracting(); };
    desk.wake = [&hub] { hub.mainCat().wake(); };
    desk.noteInteraction = [&hub](double at) { hub.mainCat().noteInteraction(at); };
    desk.scheduleWalk = [&hub] { hub.mainCat().scheduleWalk(false); };
    desk.stopPurr = [&hub] { hub.bonds().setPurr(0, DeskCatProfile::primaryID); };
    desk.deferRoutine = [&hub] { hub.routine().deferRoutine(DeskCatProfile::primaryID); };
    desk.callCompanionsOut = [&hub] { hub.roster().callCompanionsOut(); };
    return desk;
}

MainPanel::Desk mainPanelDesk(MewlinController& hub)
{
    MainPanel::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = hub.services().defaults;
    desk.screens = hub.services().screens;
    desk.records = &hub.records();
    desk.study = &hub.study();
    desk.agents = &hub.agents();
    desk.visibility = &hub.visibility();
    desk.corner = &hub.corner();
    desk.ground = &hub.ground();
    desk.keyboard = &hub.keyboard();
    desk.toys = &hub.toys();
    desk.cursorHunt = &hub.cursorHunt();
    desk.started = [&hub] { return hub.desktopStarted(); };
    desk.installInputCallbacks = [&hub] { hub.mainCat().installInputCallbacks(); };
    desk.stopWalk = [&hub] { hub.mainCat().stopWalk(false); };
    desk.moveTo = [&hub](const ScreenInfo& screen) { hub.mainCat().moveTo(screen); };
    desk.resetWorkProp = [&hub] { hub.planner().workProp().reset(); };
    desk.repositionCompanions = [&hub] { hub.roster().repositionAfterDisplayChange(); };
    desk.updateControlDisplays = [&hub] { hub.bindings().updateControlDisplays(); };
    desk.scheduleCatSave = [&hub] { hub.bindings().scheduleCatSave(); };
    return desk;
}

MainCat::Desk mainCatDesk(MewlinController& hub)
{
    MainCat::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = hub.services().defaults;
    desk.random = hub.services().random;
    desk.clock = hub.services().clock;
    desk.accessibility = hub.services().accessibility;
    desk.records = &hub.records();
    desk.study = &hub.study();
    desk.visibility = &hub.visibility();
    desk.corner = &hub.corner();
    desk.panel = &hub.mainPanel();
    desk.ground = &hub.ground();
    desk.sounds = &hub.sounds();
    desk.toys = &hub.toys();
    desk.keyboard = &hub.keyboard();
    desk.cursorHunt = &hub.cursorHunt();
    desk.streaming = &hub.streaming();
    desk.planner = &hub.planner();
    desk.walks = &hub.walks();
    desk.visits = &hub.visits();
    desk.routine = &hub.routine();
    desk.bonds = &hub.bonds();
    desk.roster = &hub.roster();
    desk.playCornerVisit = [&hub](int token) { hub.pibbinCorner().playPibbinCornerVisit(token); };
    desk.dropCornerVisit = [&hub] { hub.pibbinCorner().dropPibbinCornerVisit(); };
    desk.pibbinCornerVisit = [&hub] { return hub.pibbinCorner().pibbinCornerVisit().has_value(); };
    desk.menuOpen = [&hub] { return hub.menus().isOpen(); };
    desk.pointerHunting = [&hub] { return hub.loop().isPointerHunting(); };
    desk.pressedMouseButtons = [&hub] { return hub.loop().pressedMouseButtons(); };
    return desk;
}

// Where the platform offers no audio: no player, so every sound stays silent.
class SilentPlayback final : public SoundPlayback {
public:
    std::unique_ptr<SoundPlayer> open(const QString&) override { return nullptr; }
};

std::unique_ptr<DeskSounds> makeSounds(MewlinController& hub)
{
    static SilentPlayback silent;
    DeskSounds::Hooks h;
    MewlinController* c = &hub;
    h.quiet = [c] { return c->planner().quiet(); };
    h.userVolume = [c] { return c->records().preferences().volume; };
    h.voice = [c] { return c->records().appearance().voice(std::nullopt); };
    h.playKeySound = [c](const QString& name, double volume, double rate) {
        c->keyboard().playKeySound(name, volume, rate);
    };
    h.stopKeySounds = [c] { c->keyboard().stopKeySounds(); };
    h.refreshPurr = [c] { c->bonds().refreshPurr(); };
    h.asleepAndShown = [c] { return c->mainCat().asleepOnScreen(); };
    h.waitForCornerArrival = [c](std::function<void()> again) {
        return c->corner().waitForCornerArrival(std::move(again));
    };
    h.recall = [c] { c->mainCat().recall(); };
    h.sendMeow = [c] { c->primaryCat().page().send(QStringLiteral("action"), QStringLiteral("meow")); };
    h.showingPet = [c] { return c->visibility().showingPet(); };
    h.conditions = [c] {
        DeskSoundRequest::Conditions now;
        now.keyboardOut = c->keyboard().activeKeyboard().has_value();
        now.keySoundsAllowed = c->keyboard().keySoundsAllowed();
        now.toyOut = c->toys().activeToy().has_value();
        now.mainCatGreets = c->visits().greetingGuest() == c->primaryCat().id();
        return now;
    };
    SoundPlayback& playback = hub.services().sounds ? *hub.services().sounds : silent;
    return std::make_unique<DeskSounds>(hub.defaults(), Files::applicationResources(), Files::webResources(),
                                        playback, std::move(h), &hub);
}

// The bonds see the main cat, the companions and the sounds.
CatBonds::Desk bondsDesk(MewlinController& hub)
{
    CatBonds::Desk desk;
    desk.clock = hub.services().clock;
    desk.random = hub.services().random;
    desk.showingPet = [&hub] { return hub.visibility().showingPet(); };
    desk.mainPageReady = [&hub] { return hub.primaryCat().page().isReady(); };
    desk.companion = [&hub](const QUuid& cat) { return hub.roster().companion(cat); };
    desk.stack = [&hub](const QUuid& cat) { return hub.roster().stack(cat); };
    desk.send = [&hub](const QString& name, const QJsonValue& value) {
        hub.primaryCat().page().send(name, value);
    };
    desk.activeToy = [&hub] { return hub.toys().activeToy(); };
    desk.noteInteraction = [&hub](double at) { hub.mainCat().noteInteraction(at); };
    desk.deferRoutine = [&hub](const QUuid& cat) { hub.routine().deferRoutine(cat); };
    desk.setIdleActionUntil = [&hub](const QUuid& cat, double until) {
        hub.routine().setIdleActionUntil(cat, until);
    };
    desk.scheduleWalk = [&hub] { hub.mainCat().scheduleWalk(false); };
    desk.mainAwake = [&hub] { return hub.mainCat().isAwake(); };
    desk.wakeMainCat = [&hub] { hub.mainCat().wake(); };
    desk.mainCatFree = [&hub](CatHolds asked) { return hub.mainCat().isFree(asked); };
    desk.purrPlayer = [&hub] { return hub.sounds().player(QStringLiteral("purr")); };
    desk.startPurr = [&hub](double volume) {
        hub.sounds().playSound(QStringLiteral("purr"), volume, true, 1, std::nullopt);
    };
    desk.soundVolume = [&hub] { return hub.sounds().effectVolume(); };
    desk.feedingBlocked = [&hub] { return !hub.mainCat().isFree(CatHoldSets::feedingBlocked); };
    desk.waitForCornerArrival = [&hub](std::function<void()> again) {
        return hub.corner().waitForCornerArrival(std::move(again));
    };
    desk.readyMainForFood = [&hub] { hub.mainCat().readyForFood(); };
    desk.stopFollowers = [&hub](const QUuid& cat) { hub.walks().stopFollowers(cat); };
    desk.askFile = [&hub](const FilePanelRequest& request, std::function<void(const QString&)> chosen) {
        FilePanels* panels = hub.services().files;
        QWidget* window = hub.bindings().controlWindow().window();
        return panels && panels->run(window ? window->windowHandle() : nullptr, request, std::move(chosen));
    };
    return desk;
}

// The routine asks the main cat's areas whether it is free, in this order.
IdleRoutine::Desk routineDesk(MewlinController& hub)
{
    IdleRoutine::Desk desk;
    desk.clock = hub.services().clock;
    desk.follows = [&hub](const QUuid& cat) { return hub.walks().isFollowing(cat); };
    desk.companion = [&hub](const QUuid& cat) -> const DeskCompanion* { return hub.roster().companion(cat); };
    desk.mainCatFree = [&hub](CatHolds asked) { return hub.mainCat().isFree(asked); };
    desk.random = hub.services().random;
    desk.automaticNapEndsAt = [&hub] { return hub.mainCat().automaticNapEndsAt(); };
    desk.wakeMainCat = [&hub] { hub.mainCat().wake(); };
    desk.napMainCat = [&hub] { hub.mainCat().setSleeping(true, true); };
    desk.plannerBusy = [&hub](CatHolds asked) { return hub.planner().busy(asked); };
    desk.systemIdle = [&hub] { return hub.loop().systemIdleSeconds(); };
    desk.menuOpen = [&hub] { return hub.menus().isOpen(); };
    desk.keyboardPrivacy = [&hub] { return hub.keyboard().keyboardPrivacy(); };
    desk.idleSleep = [&hub] { return hub.mainCat().idleSleep(); };
    desk.lastInteractionAt = [&hub] { return hub.mainCat().lastInteractionAt(); };
    desk.visiting = [&hub](const QUuid& cat) { return hub.visits().isVisiting(cat); };
    desk.companions = [&hub] {
        QList<DeskCompanion*> all;
        for (const auto& [id, companion] : hub.roster().orderedCompanions())
            all.append(companion);
        return all;
    };
    desk.hasCompanions = [&hub] { return hub.roster().hasCompanions(); };
    desk.automaticWalks = [&hub] { return hub.mainCat().isAutomatic(); };
    desk.nextWalk = [&hub] { return hub.mainCat().nextWalk(); };
    desk.automaticVisits = [&hub] { return hub.visits().automaticVisits(); };
    desk.nextVisit = [&hub] { return hub.visits().nextVisit(); };
    desk.anyFollowing = [&hub] { return hub.walks().anyFollowing(); };
    desk.visitUnderway = [&hub] { return hub.visits().visitUnderway(); };
    desk.pointerNearToy = [&hub](Point mouse) { return hub.mainCat().pointerNearToy(mouse); };
    desk.pointerHunting = [&hub] { return hub.loop().isPointerHunting(); };
    desk.reminderMotionUntil = [&hub] { return hub.planner().reminderMotionUntil(); };
    desk.startLocalWalk = [&hub] { hub.walks().startWalk(true); };
    desk.cats = [&hub] { return hub.records().settings()->cats(); };
    desk.temperament = [&hub](const QUuid& cat) { return hub.bonds().temperament(cat); };
    desk.personality =
        [](const DeskCatProfile& profile) -> std::optional<std::pair<double, QList<DeskRoutine::Gesture>>> {
        const auto personality = DeskCatOptions::shared().personality(profile.look.customization);
        if (!personality)
            return std::nullopt;
        return std::pair(personality->activity, personality->gestures);
    };
    desk.startGesture = [&hub](const QUuid& cat, DeskRoutine::Gesture gesture,
                               IdleRoutine::GestureDone done) {
        if (DeskCat* found = hub.roster().stack(cat))
            startIdleGesture(found->page().view(), rawValue(gesture), std::move(done));
    };
    desk.advanceVisits = [&hub](double now) { hub.visits().advance(now); };
    desk.startAutomaticVisit = [&hub](double now) { hub.visits().startAutomaticVisit(now); };
    return desk;
}

// A companion reports to the areas beyond the society through these.
void wireCompanion(MewlinController& hub, DeskCompanion& companion)
{
    const QUuid id = companion.profile().id;
    const QPointer<MewlinController> self(&hub);
    companion.showContextMenu = [self, id](Point point) {
        if (self)
            self->menus().showContextMenu(point, id);
    };
    companion.receiveNote = [self, id](const QString& text) {
        return self && self->planner().today().capture(text, id);
    };
    companion.walkStarted = [self](const QUuid& cat, const DeskWalkPlan& plan) {
        if (self)
            self->walks().inviteFollowers(cat, plan);
    };
    companion.routeEnded = [self](const QUuid& cat, bool following) {
        if (!self)
            return;
        self->ground().forgetRoute(cat);
        self->walks().routeEnded(cat, following);
    };
    companion.professionChanged = [self, id](bool wearing) {
        if (self)
            self->mainCat().setWearingProfession(wearing, id);
    };
    companion.groundPosition = [self, id](Point origin, const Rect& area, const DeskGroundMotion& motion) {
        return self ? self->ground().groundPosition(id, origin, area, motion) : std::nullopt;
    };
}

CatRoster::Desk rosterDesk(MewlinController& hub)
{
    CatRoster::Desk desk;
    desk.services = hub.services();
    desk.records = &hub.records();
    desk.mainCat = &hub.primaryCat();
    desk.visits = &hub.visits();
    desk.bonds = &hub.bonds();
    desk.routine = &hub.routine();
    desk.wire = [&hub](DeskCompanion& companion) { wireCompanion(hub, companion); };
    desk.savePlacement = [&hub](DeskCompanion* companion) { hub.mainPanel().savePlacement(companion); };
    desk.focusActive = [&hub] { return hub.planner().focusActive(); };
    desk.showsOn = [&hub](const std::optional<ScreenInfo>& screen) {
        return hub.visibility().catsShowOn(screen);
    };
    desk.screenNear = [&hub](Point point) { return hub.mainPanel().screenNearPoint(point); };
    desk.groundBody = [&hub](const QUuid& cat) { return hub.ground().groundBody(cat, false); };
    desk.applyProfile = [&hub](const DeskCatProfile& profile) { hub.bindings().applyProfile(profile); };
    desk.selectCat = [&hub](const QUuid& cat) { hub.bindings().selectCat(cat); };
    desk.stopFollowing = [&hub](const QUuid& cat) {
        hub.walks().stopFollowers(cat);
        hub.walks().forgetFollowers(cat);
    };
    desk.forgetRoute = [&hub](const QUuid& cat) {
        hub.ground().forgetRoute(cat);
        hub.walks().forgetContact(cat);
    };
    desk.playSound = [&hub](const QString& name, double volume, double rate,
                            const std::optional<QString>& voice) {
        hub.sounds().playSound(name, volume, false, rate, voice);
    };
    return desk;
}

CatWalks::Desk walksDesk(MewlinController& hub)
{
    CatWalks::Desk desk;
    desk.clock = hub.services().clock;
    desk.random = hub.services().random;
    desk.records = &hub.records();
    desk.mainCat = &hub.primaryCat();
    desk.roster = &hub.roster();
    desk.visits = &hub.visits();
    desk.routine = &hub.routine();
    desk.screenNear = [&hub](Point point) { return hub.mainPanel().screenNearPoint(point); };
    desk.focusActive = [&hub] { return hub.planner().focusActive(); };
    desk.leaveStudy = [&hub] { hub.study().closeVocabulary(true); };
    desk.showing = [&hub] { return hub.visibility().showingPet(); };
    desk.walking = [&hub] { return hub.mainCat().patrol().has_value(); };
    desk.keyboardOut = [&hub] { return hub.keyboard().activeKeyboard().has_value(); };
    desk.putToysAway = [&hub] {
        hub.toys().clearToy();
        hub.keyboard().clearKeyboard();
    };
    desk.wake = [&hub] { hub.mainCat().wake(); };
    desk.beginWalk = [&hub](const QString& action, Point start, const Rect& screen) {
        return hub.mainCat().beginWalk(action, start, screen);
    };
    desk.putOffWalk = [&hub] { hub.mainCat().scheduleWalk(false); };
    desk.stopFollowWalk = [&hub] { hub.mainCat().stopFollowWalk(); };
    return desk;
}

CatVisits::Desk visitsDesk(MewlinController& hub)
{
    const DesktopServices& platform = hub.services();
    CatVisits::Desk desk;
    desk.records = &hub.records();
    desk.defaults = platform.defaults;
    desk.clock = platform.clock;
    desk.random = platform.random;
    desk.stack = [&hub](const QUuid& cat) { return hub.roster().stack(cat); };
    desk.companion = [&hub](const QUuid& cat) { return hub.roster().companion(cat); };
    desk.hasCompanions = [&hub] { return hub.roster().hasCompanions(); };
    desk.available = [&hub](const QUuid& cat, bool interruptingIdle, bool inPlace) {
        return hub.routine().available(cat, interruptingIdle, inPlace);
    };
    desk.deferRoutine = [&hub](const QUuid& cat) { hub.routine().deferRoutine(cat); };
    desk.clearIdleAction = [&hub](const QUuid& cat) { hub.routine().clearIdleAction(cat); };
    desk.screenNear = [&hub](Point point) { return hub.mainPanel().screenNearPoint(point); };
    desk.groundBody = [&hub](const QUuid& cat) { return hub.ground().groundBody(cat, false); };
    desk.nextToken = [&hub] { return hub.mainCat().takeGeneration(); };
    desk.savePosition = [&hub] { hub.mainPanel().savePosition(); };
    desk.userHolds = [&hub] { return !hub.mainCat().isFree(CatHoldSets::stepAside); };
    return desk;
}

// The corner sees the main cat and asks the areas around it whether the corner shows and the cat is free.
PibbinCorner::Desk pibbinCornerDesk(MewlinController& hub)
{
    const DesktopServices& platform = hub.services();
    PibbinCorner::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = platform.defaults;
    desk.random = platform.random;
    desk.items = {platform.clock, platform.screens, platform.accessibility, platform.makeWebView};
    desk.mainCat = &hub.mainCat();
    desk.visibility = &hub.visibility();
    desk.records = &hub.records();
    desk.planner = &hub.planner();
    desk.keyboard = &hub.keyboard();
    desk.visits = &hub.visits();
    desk.routine = &hub.routine();
    desk.ground = &hub.ground();
    desk.sounds = &hub.sounds();
    desk.acceptsMouse = [&hub](Point mouse) {
        return !hub.mainCat().clickThrough() && !hub.bindings().blocksPetInput(mouse) &&
               !hub.menus().isOpen();
    };
    return desk;
}

// The status item sees the areas it shows and runs, the loop, bindings and termination among them.
StatusMenu::Desk statusMenuDesk(MewlinController& hub)
{
    const DesktopServices& services = hub.services();
    StatusMenu::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.clock = services.clock;
    desk.screens = services.screens;
    desk.accessibility = services.accessibility;
    desk.records = &hub.records();
    desk.mainCat = &hub.mainCat();
    desk.panel = &hub.mainPanel();
    desk.visibility = &hub.visibility();
    desk.corner = &hub.corner();
    desk.planner = &hub.planner();
    desk.study = &hub.study();
    desk.keyboard = &hub.keyboard();
    desk.tabletPen = &hub.tabletPen();
    desk.streaming = &hub.streaming();
    desk.toys = &hub.toys();
    desk.sounds = &hub.sounds();
    desk.agents = &hub.agents();
    desk.roster = &hub.roster();
    desk.visits = &hub.visits();
    desk.distribution = &hub.distribution();
    desk.loop = &hub.loop();
    desk.bindings = &hub.bindings();
    desk.termination = &hub.termination();
    return desk;
}

// The context menus see the cats and the areas their commands go to, the bindings and termination among
// them; made last, they are asked by the areas before them through functions.
Menus::Desk menusDesk(MewlinController& hub)
{
    const DesktopServices& services = hub.services();
    Menus::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.clock = services.clock;
    desk.screens = services.screens;
    desk.globalInput = services.globalInput;
    desk.accessibility = services.accessibility;
    desk.records = &hub.records();
    desk.mainCat = &hub.mainCat();
    desk.panel = &hub.mainPanel();
    desk.roster = &hub.roster();
    desk.visits = &hub.visits();
    desk.visibility = &hub.visibility();
    desk.planner = &hub.planner();
    desk.study = &hub.study();
    desk.keyboard = &hub.keyboard();
    desk.toys = &hub.toys();
    desk.sounds = &hub.sounds();
    desk.cursorHunt = &hub.cursorHunt();
    desk.bindings = &hub.bindings();
    desk.termination = &hub.termination();
    desk.status = statusMenuDesk(hub);
    return desk;
}

// The planner sees the main cat's stack and the areas beside it; the main cat, menus and control center
// are asked through functions.
PlannerHooks::Desk plannerDesk(MewlinController& hub)
{
    const DesktopServices& services = hub.services();
    PlannerHooks::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = services.defaults;
    desk.clock = services.clock;
    desk.planClock = services.planClock;
    desk.screens = services.screens;
    desk.workspace = services.workspace;
    desk.hotKeys = services.hotKeys;
    desk.accessibility = services.accessibility;
    desk.urls = services.urls;
    desk.records = &hub.records();
    desk.study = &hub.study();
    desk.visibility = &hub.visibility();
    desk.corner = &hub.corner();
    desk.keyboard = &hub.keyboard();
    desk.toys = &hub.toys();
    desk.sounds = &hub.sounds();
    desk.catInteracting = [&hub] { return hub.mainCat().isInteracting(); };
    desk.catAwake = [&hub] { return hub.mainCat().isAwake(); };
    desk.input = services.globalInput;
    desk.visits = &hub.visits();
    desk.roster = &hub.roster();
    desk.walks = &hub.walks();
    desk.routine = &hub.routine();
    desk.stopWalk = [&hub](bool preservingDrag) { hub.mainCat().stopWalk(preservingDrag); };
    desk.wake = [&hub] { hub.mainCat().wake(); };
    desk.scheduleWalk = [&hub] { hub.mainCat().scheduleWalk(true); };
    desk.noteInteraction = [&hub](double at) { hub.mainCat().noteInteraction(at); };
    desk.playAction = [&hub](const QString& name) {
        hub.mainCat().playAction(name);
        return hub.mainCat().performanceToken();
    };
    desk.stroke = [&hub] { hub.mainCat().stroke(); };
    desk.menuOpen = [&hub] { return hub.menus().isOpen(); };
    desk.controlWindowShown = [&hub] { return hub.bindings().controlWindowShown(); };
    desk.setWorkspaceActive = [&hub](bool active) { hub.setWorkspaceActive(active); };
    return desk;
}

// The bindings change the main cat's areas and ask the menus through functions.
Bindings::Desk bindingsDesk(MewlinController& hub)
{
    const DesktopServices& platform = hub.services();
    Bindings::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = platform.defaults;
    desk.clock = platform.clock;
    desk.screens = platform.screens;
    desk.records = &hub.records();
    desk.mainCat = &hub.mainCat();
    desk.panel = &hub.mainPanel();
    desk.visibility = &hub.visibility();
    desk.study = &hub.study();
    desk.sounds = &hub.sounds();
    desk.toys = &hub.toys();
    desk.tabletPen = &hub.tabletPen();
    desk.typingReadout = [&hub] { return hub.keyboard().typingReadout(); };
    desk.keyboard = &hub.keyboard();
    desk.streaming = &hub.streaming();
    desk.roster = &hub.roster();
    desk.visits = &hub.visits();
    desk.bonds = &hub.bonds();
    desk.pibbinCorner = &hub.pibbinCorner();
    desk.planner = &hub.planner();
    desk.distribution = &hub.distribution();
    desk.makeWebView = platform.makeWebView;
    desk.playback = platform.sounds;
    desk.urls = platform.urls;
    return desk;
}

// Quitting stops the areas through the hub's signal, then writes the records.
Termination::Desk terminationDesk(MewlinController& hub)
{
    Termination::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = hub.services().defaults;
    desk.records = &hub.records();
    desk.panel = &hub.mainPanel();
    desk.bonds = &hub.bonds();
    desk.roster = &hub.roster();
    desk.planner = &hub.planner();
    desk.bindings = &hub.bindings();
    desk.started = [&hub] { return hub.desktopStarted(); };
    desk.quitting = [&hub] {
        emit hub.quitting();
        hub.stopObserving();
    };
    return desk;
}

// The loop ticks the main cat's areas and asks the menus through functions.
DesktopLoop::Desk loopDesk(MewlinController& hub)
{
    const DesktopServices& platform = hub.services();
    DesktopLoop::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.clock = platform.clock;
    desk.screens = platform.screens;
    desk.input = platform.globalInput;
    desk.records = &hub.records();
    desk.mainCat = &hub.mainCat();
    desk.panel = &hub.mainPanel();
    desk.corner = &hub.corner();
    desk.visibility = &hub.visibility();
    desk.ground = &hub.ground();
    desk.study = &hub.study();
    desk.keyboard = &hub.keyboard();
    desk.toys = &hub.toys();
    desk.tabletPen = &hub.tabletPen();
    desk.streaming = &hub.streaming();
    desk.cursorHunt = &hub.cursorHunt();
    desk.agents = &hub.agents();
    desk.planner = &hub.planner();
    desk.roster = &hub.roster();
    desk.bonds = &hub.bonds();
    desk.routine = &hub.routine();
    desk.pibbinCorner = &hub.pibbinCorner();
    desk.bindings = &hub.bindings();
    desk.termination = &hub.termination();
    desk.menuOpen = [&hub] { return hub.menus().isOpen(); };
    desk.contextMenuOpen = [&hub] { return hub.menus().contextMenuOpen(); };
    desk.contextMenuFrame = [&hub] { return hub.menus().contextMenuFrame(); };
    desk.keepContextMenuClear = [&hub] { hub.menus().keepContextMenuClear(); };
    return desk;
}

} // namespace

// The areas come to life in this order. Nothing here reads a preference key, shows a window or starts a
// timer.
MewlinController::MewlinController(const DesktopServices& services, QObject* parent)
    : QObject(parent), platform(services)
{
    distribution_ = std::make_unique<DeskDistribution>(platform.defaults);
    distribution_->setClock(platform.clock);
    records_ = std::make_unique<CatRecordStore>(platform.defaults, this);
    primaryCat_ = std::make_unique<DeskCat>(DeskCatProfile::primaryID, platform.clock, platform.makeWebView);
    keyboard_ = std::make_unique<KeyboardPlay>(keyboardDesk(*this), this);
    streaming_ = std::make_unique<CaptureStreaming>(streamingDesk(*this), this);
    tabletPen_ = std::make_unique<TabletPen>(penDesk(*this), this);
    cursorHunt_ = std::make_unique<CursorHunt>(cursorHuntDesk(*this), this);
    toys_ = std::make_unique<ToyPlay>(toyDesk(*this), this);
    sounds_ = makeSounds(*this);
    connect(toys_.get(), &ToyPlay::toyPutAway, sounds_.get(), &DeskSounds::chewEnded);
    connect(sounds_.get(), &DeskSounds::settingsOptionsChanged, this,
            [this] { bindings_->refreshSettingsOptions(); });
    connect(toys_.get(), &ToyPlay::inputIdleChanged, this, [this] { loop_->refreshDesktopTimer(); });
    connect(this, &MewlinController::displaysChanged, cursorHunt_.get(), &CursorHunt::resetCursorHunt);
    connect(this, &MewlinController::workspaceAsleep, tabletPen_.get(), &TabletPen::sessionInactive);
    connect(this, &MewlinController::workspaceAsleep, streaming_.get(), &CaptureStreaming::sessionInactive);
    connect(this, &MewlinController::quitting, this, [this] {
        cursorHunt_->resetCursorHunt();
        toys_->stop();
        keyboard_->stop();
        tabletPen_->stop();
        streaming_->stop();
    });
    agents_ = std::make_unique<AgentNotices>(agentDesk(*this), this);
    connect(this, &MewlinController::quitting, agents_.get(), &AgentNotices::hideReminder);
    // The context menu closes where the menus' slots always ran.
    connect(this, &MewlinController::displaysChanged, this, [this] { menus_->dismissContextMenu(); });
    connect(this, &MewlinController::quitting, this, [this] { menus_->dismissContextMenu(); });
    // The plan stops where the planner's quitting slot always ran.
    connect(this, &MewlinController::quitting, this, [this] { planner_->today().stop(); });
    study_ = std::make_unique<StudyMode>(platform.defaults, studyDesk(*this), std::nullopt, this);
    // A study closes before the panel moves to the new displays.
    connect(this, &MewlinController::displaysChanged, study_.get(),
            [this] { study_->closeVocabulary(true); });
    connect(this, &MewlinController::quitting, study_.get(), [this] { study_->closeVocabulary(false); });
    visits_ = std::make_unique<CatVisits>(visitsDesk(*this));
    bonds_ = std::make_unique<CatBonds>(*records_, bondsDesk(*this));
    routine_ = std::make_unique<IdleRoutine>(routineDesk(*this));
    roster_ = std::make_unique<CatRoster>(rosterDesk(*this));
    walks_ = std::make_unique<CatWalks>(walksDesk(*this));
    ground_ = std::make_unique<GroundLayering>(groundDesk(*this), this);
    visibility_ = std::make_unique<Visibility>(visibilityDesk(*this), this);
    corner_ = std::make_unique<CornerHideOut>(cornerDesk(*this), this);
    planner_ = std::make_unique<PlannerHooks>(plannerDesk(*this), this);
    mainPanel_ = std::make_unique<MainPanel>(mainPanelDesk(*this), this);
    connect(this, &MewlinController::displaysChanged, mainPanel_.get(),
            &MainPanel::applicationDidChangeScreenParameters);
    mainCat_ = std::make_unique<MainCat>(mainCatDesk(*this), this);
    pibbinCorner_ = std::make_unique<PibbinCorner>(pibbinCornerDesk(*this));
    bindings_ = std::make_unique<Bindings>(bindingsDesk(*this), this);
    // The areas made before the bindings tell them what changed.
    connect(mainCat_.get(), &MainCat::settingsOptionsChanged, bindings_.get(),
            &Bindings::refreshSettingsOptions);
    connect(mainCat_.get(), &MainCat::focusCenterRequested, bindings_.get(), [this] {
        bindings_->openControlCenter(records_->settings()->selected(), DeskCenterPage::focus);
    });
    connect(visibility_.get(), &Visibility::hiddenChanged, bindings_.get(), &Bindings::setPetHidden);
    connect(planner_.get(), &PlannerHooks::controlCenterRequested, bindings_.get(),
            [this](const QUuid& cat, DeskCenterPage page, bool thought) {
                bindings_->openControlCenter(cat, page);
                if (thought)
                    bindings_->controlWindow().requestThought();
            });
    connect(planner_.get(), &PlannerHooks::workPropsShownChanged, bindings_.get(),
            [this](bool shown) { bindings_->setShowsWorkProps(shown); });
    termination_ = std::make_unique<Termination>(terminationDesk(*this), this);
    loop_ = std::make_unique<DesktopLoop>(loopDesk(*this), this);
    connect(this, &MewlinController::workspaceAsleep, loop_.get(), &DesktopLoop::suspend);
    connect(this, &MewlinController::workspaceAwake, loop_.get(), &DesktopLoop::resume);
    connect(this, &MewlinController::quitting, loop_.get(), &DesktopLoop::stop);
    // After the loop's: the cat is shown or hidden once the loop is suspended or running.
    connect(this, &MewlinController::workspaceAsleep, visibility_.get(), &Visibility::updateVisibility);
    connect(this, &MewlinController::workspaceAwake, visibility_.get(), [this] {
        visibility_->updateFullScreenVisibility();
        visibility_->updateVisibility();
    });
    connect(this, &MewlinController::quitting, pibbinCorner_.get(), &PibbinCorner::closeCornerItems);
    // Last: the menus see every area.
    menus_ = std::make_unique<Menus>(menusDesk(*this), this);
    // The areas made before the menus tell them what changed.
    connect(mainCat_.get(), &MainCat::menuStateChanged, menus_.get(), &Menus::refreshContextMenu);
    connect(planner_.get(), &PlannerHooks::menuStateChanged, menus_.get(), &Menus::refreshContextMenu);
    connect(planner_.get(), &PlannerHooks::statusTextChanged, menus_.get(), &Menus::refreshStatusTitle);
    connect(bindings_.get(), &Bindings::menuStateChanged, menus_.get(), &Menus::refreshContextMenu);
    connect(visibility_.get(), &Visibility::hiddenChanged, menus_.get(), &Menus::refreshContextMenu);
    connect(visibility_.get(), &Visibility::leftScreen, menus_.get(), &Menus::dismissContextMenu);
    connect(bindings_.get(), &Bindings::controlCenterOpening, menus_.get(), &Menus::dismissContextMenu);
    connect(bindings_.get(), &Bindings::petCommand, menus_.get(), &Menus::perform);
    connect(mainCat_.get(), &MainCat::contextMenuRequested, menus_.get(),
            [this](Point point) { menus_->showContextMenu(point, DeskCatProfile::primaryID); });
    connect(this, &MewlinController::rendererReady, menus_.get(), &Menus::rendererReady);

    // The page's messages go to the areas that own them.
    PetPage& page = primaryCat_->page();
    mainCat_->installPageHandlers(page);
    corner_->installPageHandlers(page);
    visits_->installPageHandlers(page);
    bonds_->installPageHandlers(page);
    connect(&page, &PetPage::failed, this, [this] { bonds_->setPurr(0, DeskCatProfile::primaryID); });
    pibbinCorner_->installPageHandlers(page);
    sounds_->installPageHandlers(page);
    cursorHunt_->installPageHandlers(page);
    study_->installPageHandlers(page);
    planner_->installPageHandlers(page);
    connect(&page, &PetPage::started, this, &MewlinController::mainPageStarted);
    // A failed page: each area above forgets what it showed in it; the status item says so.
    connect(&page, &PetPage::failed, menus_.get(),
            [this] { menus_->setStatusToolTip(QStringLiteral("Mewlin 无法载入桌宠。请从菜单重新载入。")); });
    connect(&page, &PetPage::loading, this, &MewlinController::mainPageLoading);
}

MewlinController::~MewlinController()
{
    // The panel goes first: its page and input call back into the areas.
    primaryCat_->closePanel();
}

double MewlinController::uptime() const
{
    return platform.clock->uptime();
}

void MewlinController::observe(const QMetaObject::Connection& connection)
{
    observers.append(connection);
}

void MewlinController::stopObserving()
{
    for (const QMetaObject::Connection& observer : std::as_const(observers))
        disconnect(observer);
    observers.clear();
}

void MewlinController::applicationDidFinishLaunching()
{
    // The launch task runs once the event loop has started.
    QTimer::singleShot(0, this, [this] {
        startDesktop();
        distribution_->updateChanged = [self = QPointer<MewlinController>(this)] {
            if (self)
                self->menus().refreshStatusTitle();
        };
        menus_->refreshStatusTitle();
        distribution_->checkUpdates(false);
    });
}

void MewlinController::startDesktop()
{
    started = true;
    mainCat_->noteInteraction(uptime());
    readSwitches();
    readRecords();

    // The menus, the panel with its page, the companions and the bindings.
    bindings_->refreshSettingsOptions();
    keyboard_->installKeyCallback();
    menus_->createMenus();
    mainPanel_->createPanel();
    agents_->installCallbacks();
    roster_->synchronizeCompanions();
    bindings_->bindSettingsModel();
    planner_->installPlannerCallbacks();
    registerObservers();

    // Then the first visit and walk, the global mouse monitor and the desktop loop.
    visits_->scheduleFirstVisit();
    toys_->monitorMouseClicks();
    mainCat_->scheduleWalk(true);
    loop_->refreshDesktopTimer();
}

// The stored switches; a value of another type counts as missing.
void MewlinController::readSwitches()
{
    mainCat_->readSwitches(platform.defaults);
    sounds_->readSwitch();
    keyboard_->readSwitch(platform.defaults);
    tabletPen_->readSwitch(platform.defaults);
    bindings_->setTabletFollowing(tabletPen_->followsTablet());
    planner_->readSwitches(platform.defaults);
    pibbinCorner_->readSwitches();
    visits_->readSwitches();
}

// The stored records: the main cat's preferences and look, the cats, then what refers to the cats.
void MewlinController::readRecords()
{
    records_->loadPreferences();
    records_->loadCatProfiles();
    visits_->readRecords();
    bonds_->readRecords();
}

void MewlinController::registerObservers()
{
    if (platform.screens)
        observe(
            connect(platform.screens, &Screens::screensChanged, this, &MewlinController::displaysChanged));
    Workspace* workspace = platform.workspace;
    if (!workspace)
        return;
    for (auto signal : {&Workspace::didWake, &Workspace::screensDidWake, &Workspace::sessionDidBecomeActive,
                        &Workspace::clockDidChange, &Workspace::timeZoneDidChange, &Workspace::dayChanged})
        observe(connect(workspace, signal, mainCat_.get(), &MainCat::refreshWardrobes));
    for (auto signal : {&Workspace::activeSpaceDidChange, &Workspace::didActivateApplication})
        observe(connect(workspace, signal, visibility_.get(), &Visibility::fullScreenEnvironmentChanged));
}

void MewlinController::setWorkspaceActive(bool active)
{
    if (active)
        emit workspaceAwake();
    else
        emit workspaceAsleep();
    pibbinCorner_->updatePibbinCorner(platform.screens->pointerLocation(), uptime(), false);
    loop_->refreshDesktopTimer();
}

// The page (re)started: it is told everything it shows.
void MewlinController::mainPageStarted()
{
    planner_->pageStarted();
    tabletPen_->pageStarted();
    PetPage& page = primaryCat_->page();
    page.send(QStringLiteral("separateWorkProps"));
    page.send(QStringLiteral("visible"), visibility_->showingPet());
    agents_->showAgentReminder();
    page.send(QStringLiteral("scale"), records_->preferences().scaleFactor());
    page.send(QStringLiteral("groupSize"), int(records_->settings()->cats().size()));
    page.send(QStringLiteral("nest"), rawValue(records_->preferences().nest));
    page.send(QStringLiteral("appearance"),
              stringMapJson(records_->appearance().payload(records_->preferences().name)));
    cursorHunt_->sendCursorArtwork();
    bonds_->sendBond(DeskCatProfile::primaryID);
    planner_->syncWorkScene();
    mainCat_->resendNap();
    const bool focusActive = planner_->focusActive();
    const auto skin = platform.defaults->string(QStringLiteral("deskKeyboardSkin"));
    const auto keyboard = skin ? fromRaw<DeskKeyboardSkin>(*skin) : std::nullopt;
    if (!focusActive && mainCat_->sleepStage() == MainCat::SleepStage::awake() &&
        !keyboard_->activeKeyboard() && keyboard)
        keyboard_->pickKeyboard(*keyboard);
    else
        keyboard_->refreshKeyboardMonitor();
    emit rendererReady();
}

// Runs while the old page is still ready: what it shows is cleared first.
void MewlinController::mainPageLoading()
{
    cursorHunt_->resetCursorHunt();
    study_->closeVocabulary(true);
    mainCat_->stopWalk(false);
    toys_->clearToy();
    keyboard_->clearKeyboard();
    bonds_->setPurr(0, DeskCatProfile::primaryID);
    planner_->resetWork();
    menus_->setStatusToolTip(QStringLiteral("Mewlin"));
}
