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
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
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
#include "updates/DeskDistribution.h"

#include <QTimer>

namespace {

// The main cat and its panel, made after the areas that ask them, handed in as their roles.
std::function<CatPlaymate&()> playmate(MewlinController& hub)
{
    return [&hub]() -> CatPlaymate& { return hub.mainCat().calls(); };
}

std::function<CatPanelPlace&()> panelPlace(MewlinController& hub)
{
    return [&hub]() -> CatPanelPlace& { return hub.mainPanel(); };
}

std::function<CatWalker&()> walker(MewlinController& hub)
{
    return [&hub]() -> CatWalker& { return hub.mainCat(); };
}

// The notices see the main cat and ask the areas around it whether it is free.
AgentNotices::Desk agentDesk(MewlinController& hub)
{
    AgentNotices::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = hub.services().defaults;
    desk.clock = hub.services().clock;
    desk.accessibility = hub.services().accessibility;
    desk.urls = hub.services().urls;
    desk.mainCat = playmate(hub);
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
    desk.mainCat = playmate(hub);
    desk.panel = panelPlace(hub);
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
    desk.mainCat = playmate(hub);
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
    desk.mainCat = playmate(hub);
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
    desk.mainCat = playmate(hub);
    desk.panel = panelPlace(hub);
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
    desk.mainCat = playmate(hub);
    desk.panel = panelPlace(hub);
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
    desk.streaming = &hub.streaming();
    desk.cursorHunt = &hub.cursorHunt();
    desk.roster = &hub.roster();
    desk.suspended = [&hub] { return hub.loop().isSuspended(); };
    desk.corner = [&hub]() -> CatHideOut& { return hub.corner(); };
    desk.quiet = [&hub] { return hub.planner().quiet(); };
    return desk;
}

CornerHideOut::Desk cornerDesk(MewlinController& hub)
{
    CornerHideOut::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.clock = hub.services().clock;
    desk.random = hub.services().random;
    desk.records = &hub.records();
    desk.screens = hub.services().screens;
    desk.visibility = &hub.visibility();
    desk.ground = &hub.ground();
    desk.input = hub.services().globalInput;
    desk.clamp = [&hub](Point origin, const Rect& area) { return hub.mainPanel().clamp(origin, area, 0); };
    desk.startWaitingReminder = [&hub] { return hub.planner().startWaitingReminder(); };
    desk.reminderMotionUntil = [&hub] { return hub.planner().reminderMotionUntil(); };
    desk.interacting = [&hub] { return hub.mainCat().isInteracting(); };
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
    desk.visibility = &hub.visibility();
    desk.corner = &hub.corner();
    desk.ground = &hub.ground();
    desk.keyboard = &hub.keyboard();
    desk.toys = &hub.toys();
    desk.roster = &hub.roster();
    desk.started = [&hub] { return hub.desktopStarted(); };
    return desk;
}

// The desk activities, one area per concern.
DeskActivities deskActivities(MewlinController& hub)
{
    return {&hub.keyboard(),   &hub.toys(),  &hub.tabletPen(), &hub.streaming(),
            &hub.cursorHunt(), &hub.study(), &hub.sounds()};
}

MainCat::Desk mainCatDesk(MewlinController& hub)
{
    MainCat::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.platform = &hub.services();
    desk.records = &hub.records();
    desk.places = {&hub.visibility(), &hub.corner(), &hub.mainPanel(), &hub.ground()};
    desk.activities = deskActivities(hub);
    desk.society = {&hub.walks(), &hub.visits(), &hub.routine(), &hub.bonds(), &hub.roster()};
    desk.planner = &hub.planner();
    desk.menuOpen = [&hub] { return hub.menus().isOpen(); };
    desk.pointerHunting = [&hub] { return hub.loop().isPointerHunting(); };
    desk.pibbinCornerVisit = [&hub] { return hub.pibbinCorner().pibbinCornerVisit().has_value(); };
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
    h.recall = [c] { c->mainCat().calls().recall(); };
    h.sendMeow = [c] { c->primaryCat().page().send(QStringLiteral("action"), QStringLiteral("meow")); };
    h.showingPet = [c] { return c->visibility().showingPet(); };
    h.conditions = [c] {
        DeskSoundRequest::Conditions now;
        now.keyboardOut = c->keyboard().activeKeyboard().has_value();
        now.keySoundsAllowed = c->keyboard().keySoundsAllowed();
        now.toyOut = c->toys().activeToy().has_value();
        now.mainCatGreets = c->mainCat().greetedOnVisit();
        return now;
    };
    SoundPlayback& playback = hub.services().sounds ? *hub.services().sounds : silent;
    return std::make_unique<DeskSounds>(hub.defaults(), Files::applicationResources(), Files::webResources(),
                                        playback, std::move(h), &hub);
}

// An area made after the one that asks, reached through the hub's accessor once it is made.
template <class Area> auto later(MewlinController& hub, Area& (MewlinController::*area)() const)
{
    return [&hub, area]() -> Area& { return (hub.*area)(); };
}

// The bonds see the main cat, the companions and the sounds.
CatBonds::Desk bondsDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .cat = &hub.primaryCat(),
            .roster = later(hub, &MewlinController::roster),
            .mainCat = walker(hub),
            .routine = &hub.routine(),
            .walks = later(hub, &MewlinController::walks),
            .activities = deskActivities(hub),
            .fileParent = [&hub] { return hub.bindings().controlWindow().window(); }};
}

// The routine asks the main cat and each cat whether it is free.
IdleRoutine::Desk routineDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .cat = &hub.primaryCat(),
            .mainCat = walker(hub),
            .visits = &hub.visits(),
            .roster = later(hub, &MewlinController::roster),
            .walks = later(hub, &MewlinController::walks),
            .temperament = [&hub](const QUuid& cat) { return hub.bonds().temperament(cat); },
            .systemIdle = [&hub] { return hub.loop().systemIdleSeconds(); }};
}

// The roster makes the companions; what they tell the areas beyond the society comes out of its signals.
CatRoster::Desk rosterDesk(MewlinController& hub)
{
    CatRoster::Desk desk{.services = hub.services(),
                         .records = &hub.records(),
                         .mainCat = &hub.primaryCat(),
                         .visits = &hub.visits(),
                         .bonds = &hub.bonds(),
                         .routine = &hub.routine(),
                         .sounds = &hub.sounds(),
                         .walker = walker(hub),
                         .visibility = later(hub, &MewlinController::visibility),
                         .ground = later(hub, &MewlinController::ground),
                         .plan = [&hub]() -> DeskPlanController& { return hub.planner().today(); }};
    desk.savePlacement = [&hub](DeskCompanion* companion) { hub.mainPanel().savePlacement(companion); };
    return desk;
}

CatWalks::Desk walksDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .records = &hub.records(),
            .cat = &hub.primaryCat(),
            .roster = &hub.roster(),
            .visits = &hub.visits(),
            .routine = &hub.routine(),
            .activities = deskActivities(hub),
            .mainCat = walker(hub)};
}

CatVisits::Desk visitsDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .records = &hub.records(),
            .cat = &hub.primaryCat(),
            .roster = later(hub, &MewlinController::roster),
            .routine = later(hub, &MewlinController::routine),
            .mainCat = walker(hub),
            .ground = later(hub, &MewlinController::ground)};
}

// The corner sees the main cat and asks the areas around it whether the corner shows and the cat is free.
PibbinCorner::Desk pibbinCornerDesk(MewlinController& hub)
{
    return {.cat = &hub.primaryCat(),
            .services = hub.services(),
            .mainCat = &hub.mainCat(),
            .visibility = &hub.visibility(),
            .records = &hub.records(),
            .planner = &hub.planner(),
            .activities = deskActivities(hub),
            .visits = &hub.visits(),
            .routine = &hub.routine(),
            .ground = &hub.ground(),
            .blocksPetInput = [&hub](Point mouse) { return hub.bindings().blocksPetInput(mouse); }};
}

// The main cat's stack and the areas of what only it does, as the top floor's menus, bindings and loop
// reach them.
MainCatAreas mainCatAreas(MewlinController& hub)
{
    return {&hub.primaryCat(), &hub.mainCat(), &hub.mainPanel(), &hub.visibility(), &hub.corner()};
}

// The cats' society: companions, visits, bonds, the idle routine and the pibbin corner.
DeskSociety deskSociety(MewlinController& hub)
{
    return {&hub.roster(), &hub.visits(), &hub.bonds(), &hub.routine(), &hub.pibbinCorner()};
}

// The status item sees the areas it shows and runs, the loop, bindings and termination among them.
StatusMenu::Desk statusMenuDesk(MewlinController& hub)
{
    StatusMenu::Desk desk;
    desk.main = mainCatAreas(hub);
    desk.services = hub.services();
    desk.records = &hub.records();
    desk.planner = &hub.planner();
    desk.activities = deskActivities(hub);
    desk.agents = &hub.agents();
    desk.society = deskSociety(hub);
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
    Menus::Desk desk;
    desk.main = mainCatAreas(hub);
    desk.services = hub.services();
    desk.records = &hub.records();
    desk.society = deskSociety(hub);
    desk.planner = &hub.planner();
    desk.activities = deskActivities(hub);
    desk.bindings = &hub.bindings();
    desk.termination = &hub.termination();
    desk.status = statusMenuDesk(hub);
    return desk;
}

// The planner sees the main cat's stack, the areas beside it and the companions.
PlannerHooks::Desk plannerDesk(MewlinController& hub)
{
    PlannerHooks::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.services = hub.services();
    desk.records = &hub.records();
    desk.visibility = &hub.visibility();
    desk.corner = &hub.corner();
    desk.walker = walker(hub);
    desk.sounds = &hub.sounds();
    desk.roster = &hub.roster();
    desk.visits = &hub.visits();
    desk.walks = &hub.walks();
    desk.routine = &hub.routine();
    desk.playAction = [&hub](const QString& name) {
        hub.mainCat().playAction(name);
        return hub.mainCat().performanceToken();
    };
    return desk;
}

// The bindings change the main cat's areas and ask the menus through functions.
Bindings::Desk bindingsDesk(MewlinController& hub)
{
    Bindings::Desk desk;
    desk.main = mainCatAreas(hub);
    desk.services = hub.services();
    desk.records = &hub.records();
    desk.activities = deskActivities(hub);
    desk.society = deskSociety(hub);
    desk.planner = &hub.planner();
    desk.distribution = &hub.distribution();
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
    DesktopLoop::Desk desk;
    desk.main = mainCatAreas(hub);
    desk.services = hub.services();
    desk.records = &hub.records();
    desk.ground = &hub.ground();
    desk.activities = deskActivities(hub);
    desk.agents = &hub.agents();
    desk.planner = &hub.planner();
    desk.society = deskSociety(hub);
    desk.bindings = &hub.bindings();
    desk.termination = &hub.termination();
    desk.menus = [&hub]() -> CatMenus& { return hub.menus(); };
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
    routine_ = std::make_unique<IdleRoutine>(routineDesk(*this));
    bonds_ = std::make_unique<CatBonds>(*records_, bondsDesk(*this));
    roster_ = std::make_unique<CatRoster>(rosterDesk(*this));
    walks_ = std::make_unique<CatWalks>(walksDesk(*this));
    ground_ = std::make_unique<GroundLayering>(groundDesk(*this), this);
    // A companion's ended route leaves the ground before the walks hear of it; a removed cat's, after.
    connect(roster_.get(), &CatRoster::routeEnded, ground_.get(), &GroundLayering::forgetRoute);
    connect(roster_.get(), &CatRoster::routeEnded, walks_.get(), &CatWalks::routeEnded);
    connect(roster_.get(), &CatRoster::catRemoved, ground_.get(), &GroundLayering::forgetRoute);
    visibility_ = std::make_unique<Visibility>(visibilityDesk(*this), this);
    // The main cat leaving the screen ends what plays with it and what it sounds.
    connect(visibility_.get(), &Visibility::hiding, toys_.get(), &ToyPlay::dropCursorToy);
    connect(visibility_.get(), &Visibility::hiding, this, [this] { bonds_->resetStroke(); });
    connect(visibility_.get(), &Visibility::offScreen, sounds_.get(), &DeskSounds::stopSounds);
    connect(visibility_.get(), &Visibility::offScreen, this, [this] { bonds_->forgetPurrLevels(); });
    connect(visibility_.get(), &Visibility::offScreen, keyboard_.get(), &KeyboardPlay::stopKeySounds);
    corner_ = std::make_unique<CornerHideOut>(cornerDesk(*this), this);
    connect(corner_.get(), &CornerHideOut::tucked, keyboard_.get(), &KeyboardPlay::refreshKeyboardMonitor);
    connect(corner_.get(), &CornerHideOut::calledOut, roster_.get(), &CatRoster::callCompanionsOut);
    planner_ = std::make_unique<PlannerHooks>(plannerDesk(*this), this);
    connect(planner_.get(), &PlannerHooks::focusStarted, toys_.get(), &ToyPlay::clearToy);
    connect(planner_.get(), &PlannerHooks::focusStarted, keyboard_.get(), &KeyboardPlay::clearKeyboard);
    connect(planner_.get(), &PlannerHooks::focusStarted, toys_.get(), &ToyPlay::dropCursorToy);
    connect(planner_.get(), &PlannerHooks::focusEnded, this, [this] { mainCat_->noteInteraction(uptime()); });
    connect(planner_.get(), &PlannerHooks::quietStarted, study_.get(),
            [this] { study_->closeVocabulary(false); });
    connect(planner_.get(), &PlannerHooks::workspaceActivityChanged, this,
            &MewlinController::setWorkspaceActive);
    // What is drawn beside the main cat follows what is shown; a reminder motion ends when the cat hides,
    // is covered or moves into or out of its corner.
    connect(visibility_.get(), &Visibility::applied, planner_.get(), &PlannerHooks::updateWorkPropVisibility);
    connect(visibility_.get(), &Visibility::applied, keyboard_.get(), &KeyboardPlay::refreshKeyboardMonitor);
    connect(visibility_.get(), &Visibility::applied, agents_.get(), &AgentNotices::showAgentReminder);
    connect(visibility_.get(), &Visibility::coveredByFullScreen, planner_.get(), [this] {
        planner_->today().dismiss();
        planner_->endReminderMotion(false, false);
    });
    connect(visibility_.get(), &Visibility::toggling, planner_.get(),
            [this] { planner_->endReminderMotion(false, false); });
    connect(corner_.get(), &CornerHideOut::reminderInterrupted, planner_.get(),
            [this] { planner_->endReminderMotion(false, false); });
    mainPanel_ = std::make_unique<MainPanel>(mainPanelDesk(*this), this);
    connect(this, &MewlinController::displaysChanged, mainPanel_.get(),
            &MainPanel::applicationDidChangeScreenParameters);
    connect(mainPanel_.get(), &MainPanel::catDrawn, agents_.get(), &AgentNotices::attachReminder);
    connect(mainPanel_.get(), &MainPanel::resizing, cursorHunt_.get(), &CursorHunt::closeCursorJump);
    connect(mainPanel_.get(), &MainPanel::displaysChanging, planner_.get(),
            [this] { planner_->workProp().reset(); });
    mainCat_ = std::make_unique<MainCat>(mainCatDesk(*this), this);
    pibbinCorner_ = std::make_unique<PibbinCorner>(pibbinCornerDesk(*this));
    connect(mainCat_.get(), &MainCat::walkStopping, this, [this] { pibbinCorner_->dropPibbinCornerVisit(); });
    connect(mainCat_.get(), &MainCat::pibbinCornerReached, this,
            [this](int token) { pibbinCorner_->playPibbinCornerVisit(token); });
    connect(roster_.get(), &CatRoster::professionChanged, mainCat_.get(), &MainCat::setWearingProfession);
    bindings_ = std::make_unique<Bindings>(bindingsDesk(*this), this);
    connect(roster_.get(), &CatRoster::profileEdited, bindings_.get(), &Bindings::applyProfile);
    connect(roster_.get(), &CatRoster::catSelected, bindings_.get(), &Bindings::selectCat);
    // The areas made before the bindings tell them what changed.
    connect(mainCat_.get(), &MainCat::settingsOptionsChanged, bindings_.get(),
            &Bindings::refreshSettingsOptions);
    connect(mainCat_.get(), &MainCat::focusCenterRequested, bindings_.get(), [this] {
        bindings_->openControlCenter(records_->settings()->selected(), DeskCenterPage::focus);
    });
    connect(visibility_.get(), &Visibility::hiddenChanged, bindings_.get(), &Bindings::setPetHidden);
    connect(mainPanel_.get(), &MainPanel::displaysApplied, bindings_.get(), &Bindings::updateControlDisplays);
    connect(mainPanel_.get(), &MainPanel::placementChanged, bindings_.get(), &Bindings::scheduleCatSave);
    connect(planner_.get(), &PlannerHooks::controlCenterRequested, bindings_.get(),
            &Bindings::openControlCenter);
    connect(planner_.get(), &PlannerHooks::thoughtRequested, bindings_.get(),
            [this] { bindings_->controlWindow().requestThought(); });
    connect(planner_.get(), &PlannerHooks::workPropsShownChanged, bindings_.get(),
            [this](bool shown) { bindings_->setShowsWorkProps(shown); });
    termination_ = std::make_unique<Termination>(terminationDesk(*this), this);
    loop_ = std::make_unique<DesktopLoop>(loopDesk(*this), this);
    connect(visibility_.get(), &Visibility::hiding, loop_.get(), &DesktopLoop::resetPointerHunt);
    connect(visibility_.get(), &Visibility::applied, loop_.get(), &DesktopLoop::refreshRunningTimer);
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
    connect(mainCat_.get(), &MainCat::contextMenuRequested, menus_.get(), &Menus::showContextMenu);
    connect(roster_.get(), &CatRoster::contextMenuRequested, menus_.get(), &Menus::showContextMenu);
    connect(this, &MewlinController::rendererReady, menus_.get(), &Menus::rendererReady);

    // The page's messages go to the areas that own them.
    PetPage& page = primaryCat_->page();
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
        distribution_->updateChanged = [this] { menus_->refreshStatusTitle(); };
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
    mainCat_->switches().readSwitches(platform.defaults);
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
    bonds_->sendBond(primaryCat_->id());
    planner_->syncWorkScene();
    mainCat_->resendNap();
    keyboard_->pageStarted(mainCat_->isFree(CatHoldSets::keyboardReturns));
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
    bonds_->setPurr(0, primaryCat_->id());
    menus_->setStatusToolTip(QStringLiteral("Mewlin"));
}
