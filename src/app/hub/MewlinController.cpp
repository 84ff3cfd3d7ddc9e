// SPDX-License-Identifier: GPL-3.0-or-later
// The hub: makes the areas, wires them and runs the desktop's start-up, suspend and resume.
#include "app/hub/MewlinController.h"

#include "activities/CaptureStreaming.h"
#include "activities/CursorHunt.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "agents/AgentNotices.h"
#include "app/commands/CenterBindings.h"
#include "app/commands/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/Termination.h"
#include "app/loop/DesktopLoop.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/DeskMoments.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/MainCatState.h"
#include "pet/page/PetPage.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "society/CatBonds.h"
#include "society/CatDirectory.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/IdleRoutine.h"
#include "society/PibbinCorner.h"
#include "society/model/DeskRoutine.h"
#include "updates/DeskDistribution.h"

#include <QTimer>

namespace {

// An area made after the one that asks, reached through the hub's accessor once it is made; handed in as
// the area or as one of its roles.
template <class Area> auto later(MewlinController& hub, Area& (MewlinController::*area)() const)
{
    return [&hub, area]() -> Area& { return (hub.*area)(); };
}

// The main cat's stack, and its calls, panel and visibility (made after the areas that ask them) as their
// roles.
MainCatRoles mainCatRoles(MewlinController& hub)
{
    return {&hub.primaryCat(), [&hub]() -> CatPlaymate& { return hub.mainCat().calls(); },
            later(hub, &MewlinController::mainPanel), later(hub, &MewlinController::visibility)};
}

// The groups of areas, filled below.
DeskActivities deskActivities(MewlinController& hub);
DeskSociety deskSociety(MewlinController& hub);

// The notices see the main cat and hand the first notice to the streaming state.
AgentNotices::Desk agentDesk(MewlinController& hub)
{
    return {mainCatRoles(hub), hub.services(), &hub.streaming()};
}

KeyboardPlay::Desk keyboardDesk(MewlinController& hub)
{
    return {mainCatRoles(hub), hub.services(), [&hub] { return hub.sounds().effectVolume(); },
            Files::applicationResources()};
}

CaptureStreaming::Desk streamingDesk(MewlinController& hub)
{
    return {mainCatRoles(hub), hub.services(), &hub.records()};
}

StudyMode::Desk studyDesk(MewlinController& hub)
{
    return {mainCatRoles(hub), &hub.records(), &hub.keyboard(), &hub.sounds(), &hub.streaming()};
}

TabletPen::Desk penDesk(MewlinController& hub)
{
    return {mainCatRoles(hub), hub.services(), &hub.streaming()};
}

ToyPlay::Desk toyDesk(MewlinController& hub)
{
    return {mainCatRoles(hub), hub.services(),   &hub.records(),
            &hub.keyboard(),   &hub.tabletPen(), &hub.cursorHunt()};
}

CursorHunt::Desk cursorHuntDesk(MewlinController& hub)
{
    return {mainCatRoles(hub), hub.services(), &hub.records(), &hub.keyboard()};
}

// The ground: the main cat, records, activities, the cats and their walks, the screens.
GroundLayering::Desk groundDesk(MewlinController& hub)
{
    return {&hub.primaryCat(), &hub.records(), deskActivities(hub),
            &hub.roster(),     &hub.walks(),   hub.services().screens};
}

// Visibility: the main cat, the platform, records, activities, the companions, bonds and notices; the
// corner made after it.
Visibility::Desk visibilityDesk(MewlinController& hub)
{
    return {&hub.primaryCat(), hub.services(), &hub.records(), deskActivities(hub),
            &hub.roster(),     &hub.bonds(),   &hub.agents(),  later(hub, &MewlinController::corner)};
}

// The corner: the main cat, the platform, records, visibility, the ground, activities, the companions, the
// main cat's state; the panel and the planner made after it.
CornerHideOut::Desk cornerDesk(MewlinController& hub)
{
    return {&hub.primaryCat(),
            hub.services(),
            &hub.records(),
            &hub.visibility(),
            &hub.ground(),
            deskActivities(hub),
            &hub.roster(),
            &hub.mainCatState(),
            later(hub, &MewlinController::mainPanel),
            later(hub, &MewlinController::planner)};
}

// The panel: the main cat, the platform, records, activities, its places, the companions, the agents' card
// and the planner's desk prop.
MainPanel::Desk mainPanelDesk(MewlinController& hub)
{
    return {&hub.primaryCat(), hub.services(), &hub.records(), deskActivities(hub), &hub.visibility(),
            &hub.corner(),     &hub.ground(),  &hub.roster(),  &hub.agents(),       &hub.planner()};
}

// The desk activities, one area per concern.
DeskActivities deskActivities(MewlinController& hub)
{
    return {&hub.keyboard(),   &hub.toys(),  &hub.tabletPen(), &hub.streaming(),
            &hub.cursorHunt(), &hub.study(), &hub.sounds()};
}

// The main cat: its stack and state, the platform, records, its places, activities, society and walks, the
// planner; the menus made after it.
MainCat::Desk mainCatDesk(MewlinController& hub)
{
    const MainCat::Desk::Places places{&hub.visibility(), &hub.corner(), &hub.mainPanel(), &hub.ground()};
    return {&hub.primaryCat(),
            &hub.mainCatState(),
            &hub.services(),
            &hub.records(),
            places,
            deskActivities(hub),
            deskSociety(hub),
            &hub.walks(),
            &hub.planner(),
            later(hub, &MewlinController::menus)};
}

DeskSounds::Desk soundsDesk(MewlinController& hub)
{
    return {mainCatRoles(hub), hub.services(), &hub.records(), &hub.keyboard(), &hub.toys()};
}

// The bonds see the main cat, the companions and the sounds.
CatBonds::Desk bondsDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .cat = &hub.primaryCat(),
            .cats = &hub.catDirectory(),
            .mainCat = &hub.mainCatState(),
            .routine = &hub.routine(),
            .walks = &hub.walks(),
            .activities = deskActivities(hub)};
}

// The routine asks the main cat and each cat whether it is free.
IdleRoutine::Desk routineDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .cat = &hub.primaryCat(),
            .mainCat = &hub.mainCatState(),
            .cats = &hub.catDirectory(),
            .visits = later(hub, &MewlinController::visits),
            .temperament = [&hub](const QUuid& cat) { return hub.bonds().temperament(cat); }};
}

// The roster makes the companions; what they tell the areas beyond the society comes out of its signals.
CatRoster::Desk rosterDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .records = &hub.records(),
            .mainCat = &hub.primaryCat(),
            .cats = &hub.catDirectory(),
            .visits = &hub.visits(),
            .bonds = &hub.bonds(),
            .routine = &hub.routine(),
            .sounds = &hub.sounds(),
            .walker = &hub.mainCatState(),
            .visibility = later(hub, &MewlinController::visibility),
            .ground = later(hub, &MewlinController::ground),
            .plan = [&hub]() -> DeskPlanController& { return hub.planner().today(); }};
}

CatWalks::Desk walksDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .records = &hub.records(),
            .cat = &hub.primaryCat(),
            .cats = &hub.catDirectory(),
            .visits = &hub.visits(),
            .routine = &hub.routine(),
            .activities = deskActivities(hub),
            .mainCat = &hub.mainCatState()};
}

CatVisits::Desk visitsDesk(MewlinController& hub)
{
    return {.services = hub.services(),
            .records = &hub.records(),
            .cat = &hub.primaryCat(),
            .cats = &hub.catDirectory(),
            .routine = &hub.routine(),
            .mainCat = &hub.mainCatState(),
            .ground = later(hub, &MewlinController::ground)};
}

// The corner sees the main cat and asks the areas around it whether the corner shows and the cat is free.
PibbinCorner::Desk pibbinCornerDesk(MewlinController& hub)
{
    return {.cat = &hub.primaryCat(),
            .services = hub.services(),
            .mainCat = &hub.mainCatState(),
            .visibility = &hub.visibility(),
            .records = &hub.records(),
            .planner = &hub.planner(),
            .activities = deskActivities(hub),
            .visits = &hub.visits(),
            .routine = &hub.routine(),
            .ground = &hub.ground()};
}

// The main cat's stack and the areas of what only it does, as the top floor's menus, bindings and loop
// reach them.
MainCatAreas mainCatAreas(MewlinController& hub)
{
    return {&hub.primaryCat(), &hub.mainCatState(), &hub.mainCat(),
            &hub.mainPanel(),  &hub.visibility(),   &hub.corner()};
}

// The cats' society: companions, visits, bonds, the idle routine and the pibbin corner.
DeskSociety deskSociety(MewlinController& hub)
{
    return {&hub.roster(), &hub.visits(), &hub.bonds(), &hub.routine(), &hub.pibbinCorner()};
}

// The menus see the cats and the areas their commands go to, the status item's among them; made last, they
// are asked by the areas before them through functions.
Menus::Desk menusDesk(MewlinController& hub)
{
    return {mainCatAreas(hub),     hub.services(),     &hub.records(),
            deskSociety(hub),      &hub.planner(),     deskActivities(hub),
            &hub.centerBindings(), &hub.termination(), &hub.agents(),
            &hub.distribution(),   &hub.loop()};
}

// The planner: the main cat's stack, the platform, records, visibility and corner, the main cat made after
// it, the activities and the companions.
PlannerHooks::Desk plannerDesk(MewlinController& hub)
{
    return {&hub.primaryCat(),   hub.services(),      &hub.records(), &hub.visibility(), &hub.corner(),
            &hub.mainCatState(), deskActivities(hub), &hub.roster(),  &hub.visits(),     &hub.routine()};
}

// The control center's bindings change the main cat's areas and the society and are told by them.
CenterBindings::Desk centerBindingsDesk(MewlinController& hub)
{
    return {mainCatAreas(hub),   hub.services(),   &hub.records(),
            deskActivities(hub), deskSociety(hub), &hub.planner()};
}

// Quitting stops the areas through the desktop's moments, then writes the records.
Termination::Desk terminationDesk(MewlinController& hub)
{
    return {mainCatAreas(hub), hub.defaults(),        &hub.records(),        deskSociety(hub),
            &hub.planner(),    &hub.centerBindings(), hub.services().moments};
}

// The loop ticks the main cat's areas and asks the menus, made after it, through a function.
DesktopLoop::Desk loopDesk(MewlinController& hub)
{
    return {mainCatAreas(hub), hub.services(),      &hub.records(),
            &hub.ground(),     deskActivities(hub), &hub.agents(),
            &hub.planner(),    deskSociety(hub),    later(hub, &MewlinController::menus)};
}

} // namespace

// The areas come to life in this order. Nothing here reads a preference key, shows a window or starts a
// timer.
MewlinController::MewlinController(const DesktopServices& services, QObject* parent)
    : QObject(parent), platform(services)
{
    // The desktop's moments go to the areas, each connected as it is made.
    platform.moments = new DeskMoments(this);
    connect(this, &MewlinController::quitting, platform.moments, &DeskMoments::quitting);
    distribution_ = std::make_unique<DeskDistribution>(platform.defaults);
    distribution_->setClock(platform.clock);
    records_ = std::make_unique<CatRecordStore>(platform.defaults, this);
    primaryCat_ = std::make_unique<DeskCat>(DeskCatProfile::primaryID, platform.clock, platform.makeWebView);
    mainCatState_ = std::make_unique<MainCatState>(
        CatNap::Shape{true, DeskRoutine::napDuration.lower, DeskRoutine::napDuration.upper}, platform.clock,
        platform.random, this);
    catDirectory_ = std::make_unique<CatDirectory>(*primaryCat_, *records_);
    keyboard_ = std::make_unique<KeyboardPlay>(keyboardDesk(*this), this);
    streaming_ = std::make_unique<CaptureStreaming>(streamingDesk(*this), this);
    tabletPen_ = std::make_unique<TabletPen>(penDesk(*this), this);
    cursorHunt_ = std::make_unique<CursorHunt>(cursorHuntDesk(*this), this);
    toys_ = std::make_unique<ToyPlay>(toyDesk(*this), this);
    sounds_ = std::make_unique<DeskSounds>(soundsDesk(*this), Files::applicationResources(),
                                           Files::webResources(), this);
    agents_ = std::make_unique<AgentNotices>(agentDesk(*this), this);
    study_ = std::make_unique<StudyMode>(platform, studyDesk(*this), std::nullopt, this);
    routine_ = std::make_unique<IdleRoutine>(routineDesk(*this));
    visits_ = std::make_unique<CatVisits>(visitsDesk(*this));
    walks_ = std::make_unique<CatWalks>(walksDesk(*this));
    bonds_ = std::make_unique<CatBonds>(*records_, bondsDesk(*this));
    roster_ = std::make_unique<CatRoster>(rosterDesk(*this));
    // A mother's walk invites her kittens; a removed cat leaves the walks.
    connect(roster_.get(), &CatRoster::walkStarted, walks_.get(), &CatWalks::inviteFollowers);
    connect(roster_.get(), &CatRoster::catRemoved, walks_.get(), &CatWalks::forgetCat);
    ground_ = std::make_unique<GroundLayering>(groundDesk(*this), this);
    // After the ground's: a companion's ended route leaves the ground before the walks hear of it.
    connect(roster_.get(), &CatRoster::routeEnded, walks_.get(), &CatWalks::routeEnded);
    visibility_ = std::make_unique<Visibility>(visibilityDesk(*this), this);
    corner_ = std::make_unique<CornerHideOut>(cornerDesk(*this), this);
    planner_ = std::make_unique<PlannerHooks>(plannerDesk(*this), this);
    // The planner stands on the ground floor and cannot see the top floor's signals: the work props follow
    // what is shown; a reminder motion ends when the cat hides, is covered or moves into or out of its
    // corner.
    connect(visibility_.get(), &Visibility::applied, planner_.get(), &PlannerHooks::updateWorkPropVisibility);
    connect(visibility_.get(), &Visibility::coveredByFullScreen, planner_.get(), [this] {
        planner_->today().dismiss();
        planner_->endReminderMotion(false, false);
    });
    connect(visibility_.get(), &Visibility::toggling, planner_.get(),
            [this] { planner_->endReminderMotion(false, false); });
    connect(corner_.get(), &CornerHideOut::reminderInterrupted, planner_.get(),
            [this] { planner_->endReminderMotion(false, false); });
    mainPanel_ = std::make_unique<MainPanel>(mainPanelDesk(*this), this);
    pibbinCorner_ = std::make_unique<PibbinCorner>(pibbinCornerDesk(*this));
    mainCat_ = std::make_unique<MainCat>(mainCatDesk(*this), this);
    centerBindings_ = std::make_unique<CenterBindings>(centerBindingsDesk(*this), this);
    termination_ = std::make_unique<Termination>(terminationDesk(*this), this);
    loop_ = std::make_unique<DesktopLoop>(loopDesk(*this), this);
    // Last: the menus see every area.
    menus_ = std::make_unique<Menus>(menusDesk(*this), this);
    // Each area sends the main cat's page what it shows when the page starts (and clears it when the page
    // loads anew), connected as it is made; the page takes each message as it comes, apart from the work
    // scene, which the planner sends after separating the work props. The renderer is ready after them all.
    connect(&primaryCat_->page(), &PetPage::started, platform.moments, &DeskMoments::rendererReady);
    connect(platform.moments, &DeskMoments::rendererReady, this, &MewlinController::rendererReady);
    connect(platform.moments, &DeskMoments::activeChanged, this, &MewlinController::setWorkspaceActive);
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

void MewlinController::applicationDidFinishLaunching()
{
    // The launch task runs once the event loop has started.
    QTimer::singleShot(0, this, [this] {
        startDesktop();
        menus_->refreshStatusTitle();
        distribution_->checkUpdates(false);
    });
}

void MewlinController::startDesktop()
{
    started = true;
    mainCatState_->noteInteraction(uptime());
    emit platform.moments->starting();
    // The stored records: the main cat's preferences and look, the cats, then what refers to the cats.
    records_->loadPreferences();
    records_->loadCatProfiles();
    visits_->readRecords();
    bonds_->readRecords();

    // The menus, the panel with its page, the companions and the bindings.
    centerBindings_->refreshSettingsOptions();
    keyboard_->installKeyCallback();
    menus_->createMenus();
    mainPanel_->createPanel();
    agents_->installCallbacks();
    roster_->synchronizeCompanions();
    centerBindings_->bindSettingsModel();
    planner_->start();
    platform.moments->watch(platform.screens, platform.workspace);

    // Then the first visit and walk, the global mouse monitor and the desktop loop.
    visits_->scheduleFirstVisit();
    toys_->monitorMouseClicks();
    mainCatState_->scheduleWalk(true);
    loop_->refreshDesktopTimer();
}

void MewlinController::setWorkspaceActive(bool active)
{
    if (active)
        emit platform.moments->workspaceAwake();
    else
        emit platform.moments->workspaceAsleep();
    pibbinCorner_->updatePibbinCorner(platform.screens->pointerLocation(), uptime(), false);
    loop_->refreshDesktopTimer();
}
