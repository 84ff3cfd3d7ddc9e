// The hub: makes the areas, wires them and runs the desktop's start-up, suspend and resume.
#include "app/hub/MewlinController.h"

#include "activities/DeskActivities.h"
#include "activities/StudyMode.h"
#include "agents/AgentNotices.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/Termination.h"
#include "app/loop/DesktopLoop.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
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
#include "society/Society.h"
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
    desk.cardMayShow = [&hub] {
        return hub.visibility().showingPet() && !hub.study().vocabularyFrame() && !hub.corner().animation();
    };
    desk.screenNearPoint = [&hub](Point point) { return hub.mainPanel().screenNearPoint(point); };
    desk.catIsFree = [&hub] {
        const PetInputView* input = hub.primaryCat().input();
        if (hub.mainCat().isInteracting() || (input && input->isReturning()) || hub.menus().isOpen())
            return false;
        if (hub.visits().isVisiting(DeskCatProfile::primaryID) || hub.mainCat().performanceToken())
            return false;
        if (hub.mainCat().patrol() && hub.mainCat().patrol()->action != QStringLiteral("localWalk"))
            return false;
        return !hub.planner().reminderMotion() && !hub.planner().focus() && !hub.activities().activeToy() &&
               !hub.activities().activeKeyboard();
    };
    desk.turnToNotice = [&hub] {
        if (hub.mainCat().patrol())
            hub.mainCat().stopWalk(false);
        if (hub.mainCat().sleepStage().kind != MainCat::SleepStage::Kind::awake)
            hub.mainCat().setSleeping(false, false);
        hub.routine().deferRoutine(DeskCatProfile::primaryID);
        hub.routine().setIdleActionUntil(DeskCatProfile::primaryID, hub.routine().routineQuietUntil());
    };
    desk.recall = [&hub] {
        if (hub.corner().canRevealCorner())
            hub.corner().leaveCorner(true, DeskCatCorner::Reason::recall);
    };
    desk.setStreamingAgent = [&hub](std::optional<QVariantMap> state) {
        hub.activities().setBroadcastAgent(std::move(state));
    };
    return desk;
}

bool focusActive(const MewlinController& hub)
{
    return hub.planner().focus() && hub.planner().focus()->isActive();
}

// The routine asks the main cat's areas whether it is free, in this order.
IdleRoutine::Desk routineDesk(MewlinController& hub)
{
    IdleRoutine::Desk desk;
    desk.clock = hub.services().clock;
    desk.follows = [&hub](const QUuid& cat) { return hub.walks().isFollowing(cat); };
    desk.companion = [&hub](const QUuid& cat) -> const DeskCompanion* { return hub.roster().companion(cat); };
    desk.mainCatFree = [&hub](bool inPlace) {
        const DeskCat& cat = hub.primaryCat();
        const MainCat& main = hub.mainCat();
        const PetInputView* input = cat.input();
        return (inPlace || cat.hatAreas().isEmpty()) && !hub.study().vocabularyFrame() &&
               hub.visibility().showingPet() && !hub.corner().animation() && cat.page().isReady() &&
               !main.patrol() && !main.performanceToken() &&
               main.sleepStage() == MainCat::SleepStage::awake() && !main.isInteracting() &&
               !(input && input->isReturning()) && !hub.activities().activeToy() &&
               !hub.activities().activeKeyboard() && !hub.planner().focus() &&
               !hub.planner().reminderMotion();
    };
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
        if (following)
            self->walks().finishFollowing(cat);
        else
            self->walks().stopFollowers(cat);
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
    desk.focusActive = [&hub] { return focusActive(hub); };
    desk.showsOn = [&hub](const std::optional<ScreenInfo>& screen) {
        if (hub.loop().isSuspended() || hub.visibility().hidden() || hub.activities().broadcastOnly() ||
            hub.planner().quiet())
            return false;
        return !screen || !screen->number || !hub.visibility().fullScreenState().contains(screen->number);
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
        hub.activities().playSound(name, volume, false, rate, voice);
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
    desk.focusActive = [&hub] { return focusActive(hub); };
    desk.leaveStudy = [&hub] { hub.study().closeVocabulary(true); };
    desk.showing = [&hub] { return hub.visibility().showingPet(); };
    desk.walking = [&hub] { return hub.mainCat().patrol().has_value(); };
    desk.keyboardOut = [&hub] { return hub.activities().activeKeyboard().has_value(); };
    desk.putToysAway = [&hub] {
        hub.activities().clearToy();
        hub.activities().clearKeyboard();
    };
    desk.wake = [&hub] {
        if (hub.mainCat().sleepStage() != MainCat::SleepStage::awake())
            hub.mainCat().setSleeping(false, false);
    };
    desk.beginWalk = [&hub](const QString& action, Point start, const Rect& screen) {
        return hub.mainCat().beginWalk(action, start, screen);
    };
    desk.putOffWalk = [&hub] { hub.mainCat().scheduleWalk(false); };
    desk.stopFollowWalk = [&hub] { hub.mainCat().stopFollowWalk(); };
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
    activities_ = std::make_unique<DeskActivities>(*this);
    agents_ = std::make_unique<AgentNotices>(agentDesk(*this), this);
    connect(this, &MewlinController::quitting, agents_.get(), &AgentNotices::hideReminder);
    menus_ = std::make_unique<Menus>(*this);
    planner_ = std::make_unique<PlannerHooks>(*this);
    study_ = std::make_unique<StudyMode>(platform.defaults, this);
    // A study closes before the panel moves to the new displays.
    connect(this, &MewlinController::displaysChanged, study_.get(),
            [this] { study_->closeVocabulary(true); });
    connect(this, &MewlinController::quitting, study_.get(), [this] { study_->closeVocabulary(false); });
    mainPanel_ = std::make_unique<MainPanel>(*this);
    bindings_ = std::make_unique<Bindings>(*this);
    visits_ = std::make_unique<CatVisits>(*records_, platform.defaults, platform.clock, platform.random);
    bonds_ = std::make_unique<CatBonds>(*records_);
    routine_ = std::make_unique<IdleRoutine>(routineDesk(*this));
    roster_ = std::make_unique<CatRoster>(rosterDesk(*this));
    walks_ = std::make_unique<CatWalks>(walksDesk(*this));
    society_ = std::make_unique<Society>(*this);
    mainCat_ = std::make_unique<MainCat>(*this);
    corner_ = std::make_unique<CornerHideOut>(*this);
    loop_ = std::make_unique<DesktopLoop>(*this);
    visibility_ = std::make_unique<Visibility>(*this);
    ground_ = std::make_unique<GroundLayering>(*this);
    termination_ = std::make_unique<Termination>(*this);

    // The page's messages go to the areas that own them.
    PetPage& page = primaryCat_->page();
    mainCat_->installPageHandlers(page);
    corner_->installPageHandlers(page);
    visits_->installPageHandlers(page);
    bonds_->installPageHandlers(page);
    connect(&page, &PetPage::failed, this, [this] { bonds_->setPurr(0, DeskCatProfile::primaryID); });
    society_->installPageHandlers(page);
    activities_->installPageHandlers(page);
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
    activities_->installKeyCallback();
    menus_->createMenus();
    mainPanel_->createPanel();
    agents_->installCallbacks();
    roster_->synchronizeCompanions();
    bindings_->bindSettingsModel();
    planner_->installPlannerCallbacks();
    registerObservers();

    // Then the first visit and walk, the global mouse monitor and the desktop loop.
    visits_->scheduleFirstVisit();
    activities_->monitorMouseClicks();
    mainCat_->scheduleWalk(true);
    loop_->refreshDesktopTimer();
}

// The stored switches; a value of another type counts as missing.
void MewlinController::readSwitches()
{
    mainCat_->readSwitches(platform.defaults);
    activities_->readSwitches(platform.defaults);
    planner_->readSwitches(platform.defaults);
    society_->readSwitches(platform.defaults);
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
    society_->updatePibbinCorner(platform.screens->pointerLocation(), uptime(), false);
    loop_->refreshDesktopTimer();
}

// The page (re)started: it is told everything it shows.
void MewlinController::mainPageStarted()
{
    planner_->pageStarted();
    activities_->pageStarted();
    PetPage& page = primaryCat_->page();
    page.send(QStringLiteral("separateWorkProps"));
    page.send(QStringLiteral("visible"), visibility_->showingPet());
    agents_->showAgentReminder();
    page.send(QStringLiteral("scale"), records_->preferences().scaleFactor());
    page.send(QStringLiteral("groupSize"), int(records_->settings()->cats().size()));
    page.send(QStringLiteral("nest"), rawValue(records_->preferences().nest));
    page.send(QStringLiteral("appearance"),
              stringMapJson(records_->appearance().payload(records_->preferences().name)));
    activities_->sendCursorArtwork();
    bonds_->sendBond(DeskCatProfile::primaryID);
    planner_->syncWorkScene();
    mainCat_->resendNap();
    const bool focusActive = planner_->focus() && planner_->focus()->isActive();
    const auto skin = platform.defaults->string(QStringLiteral("deskKeyboardSkin"));
    const auto keyboard = skin ? fromRaw<DeskKeyboardSkin>(*skin) : std::nullopt;
    if (!focusActive && mainCat_->sleepStage() == MainCat::SleepStage::awake() &&
        !activities_->activeKeyboard() && keyboard)
        activities_->pickKeyboard(*keyboard);
    else
        activities_->refreshKeyboardMonitor();
    emit rendererReady();
}

// Runs while the old page is still ready: what it shows is cleared first.
void MewlinController::mainPageLoading()
{
    activities_->resetCursorHunt();
    study_->closeVocabulary(true);
    mainCat_->stopWalk(false);
    activities_->clearToy();
    activities_->clearKeyboard();
    bonds_->setPurr(0, DeskCatProfile::primaryID);
    planner_->resetWork();
    menus_->setStatusToolTip(QStringLiteral("Mewlin"));
}
