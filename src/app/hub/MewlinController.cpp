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
#include "app/model/geometry/DeskGroundMotion.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/PibbinCorner.h"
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
        if (hub.society().isVisiting(DeskCatProfile::primaryID) || hub.mainCat().performanceToken())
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
        hub.society().deferRoutine(DeskCatProfile::primaryID);
        hub.society().setIdleActionUntil(DeskCatProfile::primaryID, hub.society().routineQuietUntil());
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

// The corner sees the main cat and asks the areas around it whether the corner shows and the cat is free.
PibbinCorner::Desk cornerDesk(MewlinController& hub)
{
    const DesktopServices& platform = hub.services();
    PibbinCorner::Desk desk;
    desk.cat = &hub.primaryCat();
    desk.defaults = platform.defaults;
    desk.random = platform.random;
    desk.items = {platform.clock, platform.screens, platform.accessibility, platform.makeWebView};
    desk.scale = [&hub] { return hub.records().preferences().scaleFactor(); };
    desk.mayShow = [&hub] {
        return !hub.loop().isSuspended() && !hub.visibility().hidden() && !hub.planner().quiet() &&
               !hub.activities().broadcastOnly();
    };
    desk.acceptsMouse = [&hub](Point mouse) {
        return !hub.mainCat().clickThrough() && !hub.bindings().blocksPetInput(mouse) &&
               !hub.menus().isOpen();
    };
    desk.showingPet = [&hub] { return hub.visibility().showingPet(); };
    desk.fullScreen = [&hub](const ScreenInfo& screen) {
        const auto display = MainPanel::displayID(screen);
        return hub.records().preferences().hideInFullScreen && display &&
               hub.visibility().fullScreenState().contains(*display);
    };
    desk.plannerBusy = [&hub] { return hub.planner().focus() || hub.planner().reminderMotion(); };
    desk.userBusy = [&hub] {
        const GlobalInput* input = hub.services().globalInput;
        return hub.menus().isOpen() || hub.mainCat().isInteracting() || hub.loop().isPointerHunting() ||
               (input && input->pressedMouseButtons() != 0);
    };
    desk.keyboardPrivacy = [&hub] { return hub.activities().keyboardPrivacy(); };
    desk.visiting = [&hub] { return hub.society().isVisiting(DeskCatProfile::primaryID); };
    // The main cat is free to walk: nothing else holds or moves it.
    desk.available = [&hub](bool) {
        const MainCat& cat = hub.mainCat();
        const DeskCat& pet = hub.primaryCat();
        const PetInputView* input = pet.input();
        return pet.hatAreas().isEmpty() && !hub.study().vocabularyFrame() && hub.visibility().showingPet() &&
               !hub.corner().animation() && pet.page().isReady() && !cat.patrol() &&
               !cat.performanceToken() && cat.sleepStage() == MainCat::SleepStage::awake() &&
               !cat.isInteracting() && !(input && input->isReturning()) && !hub.activities().activeToy() &&
               !hub.activities().activeKeyboard() && !hub.planner().focus() &&
               !hub.planner().reminderMotion();
    };
    desk.deferRoutine = [&hub] { hub.society().deferRoutine(DeskCatProfile::primaryID); };
    desk.groundPosition = [&hub](Point target, const Rect& area) {
        return hub.ground().groundPosition(DeskCatProfile::primaryID, target, area,
                                           DeskGroundMotion::placement());
    };
    desk.playSound = [&hub](const QString& name, double volume) {
        hub.activities().playSound(name, volume, false, 1, std::nullopt);
    };
    desk.walkAction = [&hub] {
        const auto& patrol = hub.mainCat().patrol();
        return patrol ? std::optional<QString>(patrol->action) : std::nullopt;
    };
    desk.nextToken = [&hub] { return hub.mainCat().takeGeneration(); };
    desk.startWalk = [&hub](int token, Point start, const Rect& screen) {
        hub.mainCat().startPatrol({token, start, screen, QStringLiteral("pibbinCorner")});
    };
    desk.stopWalk = [&hub] { hub.mainCat().stopWalk(false); };
    desk.scheduleWalk = [&hub] { hub.mainCat().scheduleWalk(false); };
    desk.wake = [&hub] {
        if (hub.mainCat().sleepStage() != MainCat::SleepStage::awake())
            hub.mainCat().setSleeping(false, false);
    };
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
    society_ = std::make_unique<Society>(*this);
    mainCat_ = std::make_unique<MainCat>(*this);
    corner_ = std::make_unique<CornerHideOut>(*this);
    loop_ = std::make_unique<DesktopLoop>(*this);
    visibility_ = std::make_unique<Visibility>(*this);
    ground_ = std::make_unique<GroundLayering>(*this);
    termination_ = std::make_unique<Termination>(*this);
    pibbinCorner_ = std::make_unique<PibbinCorner>(cornerDesk(*this));
    connect(this, &MewlinController::quitting, pibbinCorner_.get(), &PibbinCorner::closeCornerItems);

    // The page's messages go to the areas that own them.
    PetPage& page = primaryCat_->page();
    mainCat_->installPageHandlers(page);
    corner_->installPageHandlers(page);
    society_->installPageHandlers(page);
    pibbinCorner_->installPageHandlers(page);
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
    society_->synchronizeCompanions();
    bindings_->bindSettingsModel();
    planner_->installPlannerCallbacks();
    registerObservers();

    // Then the first visit and walk, the global mouse monitor and the desktop loop.
    society_->scheduleFirstVisit();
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
    pibbinCorner_->readSwitches();
}

// The stored records: the main cat's preferences and look, the cats, then what refers to the cats.
void MewlinController::readRecords()
{
    records_->loadPreferences();
    records_->loadCatProfiles();
    society_->readRecords();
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
    society_->sendBond(DeskCatProfile::primaryID);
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
    society_->setPurr(0, DeskCatProfile::primaryID);
    planner_->resetWork();
    menus_->setStatusToolTip(QStringLiteral("Mewlin"));
}
