// The main cat: what its page reports, its naps, walks and actions, and its reactions to its input view.
#include "app/maincat/MainCat.h"

#include "activities/DeskActivities.h"
#include "activities/DeskKeyMonitor.h"
#include "activities/StudyMode.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/Visibility.h"
#include "app/model/geometry/DeskGroundMotion.h"
#include "app/model/geometry/ScreenPositions.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "app/panel/DeskPetPanel.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Coordinates.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/DeskCompanion.h"
#include "society/PibbinCorner.h"
#include "society/Society.h"
#include "society/model/DeskWalkPlan.h"
#include "ui/model/PetContextMenuPlacement.h"
#include "ui/model/PetMenuState.h"

#include <QApplication>

using namespace BridgeFields;

MainCat::MainCat(MewlinController& hub) : QObject(&hub), hub(hub), cat(hub.primaryCat())
{
    connect(&cat, &DeskCat::frameReported, this, &MainCat::handleFrame);
}

void MainCat::installPageHandlers(PetPage& page)
{
    connect(&page, &PetPage::failed, this, [this] { stopWalk(false); });
    page.handle(QStringLiteral("finished"), [this](const QJsonObject& m) { handleFinished(m); });
    page.handle(QStringLiteral("performanceFinished"),
                [this](const QJsonObject& m) { performanceFinished(m); });
    page.handle(QStringLiteral("napStarted"), [this](const QJsonObject& m) { napStarted(m); });
    page.handle(QStringLiteral("walkStarted"), [this](const QJsonObject& m) {
        const auto token = integer(m, QStringLiteral("token"));
        if (walk && walk->action == u"walk" && token && *token == walk->token) {
            if (const auto plan = DeskWalkPlan::fromBody(m))
                this->hub.society().inviteFollowers(DeskCatProfile::primaryID, *plan);
        }
    });
    page.handle(QStringLiteral("profileOptions"), [this](const QJsonObject& m) {
        setWearingProfession(boolean(m, QStringLiteral("profession")).value_or(false),
                             DeskCatProfile::primaryID);
    });
}

void MainCat::readSwitches(Preferences* defaults)
{
    automatic = defaults->boolValue(QStringLiteral("automatic")).value_or(true);
    // Only the stored values of the choices count; 0 chooses "off".
    if (const auto seconds = defaults->intValue(QStringLiteral("idleSleepSeconds"))) {
        if (const auto choice = fromRaw<DeskIdleSleep>(int(*seconds));
            choice && *seconds == rawValue(*choice))
            idleNap = *choice;
    }
    passThrough = defaults->boolean(QStringLiteral("clickThrough"));
}

void MainCat::resendNap()
{
    if (sleep != SleepStage::awake()) {
        cat.page().send(
            QStringLiteral("nap"),
            QJsonObject{{"token", napToken}, {"animate", sleep.kind == SleepStage::Kind::yawning}});
    }
}

void MainCat::restore(const State& s)
{
    if (s.interacting)
        interacting = *s.interacting;
    if (s.holdingHat)
        holdingHat = *s.holdingHat;
    if (s.sleepStage)
        sleep = *s.sleepStage;
    if (s.sleepToken)
        napToken = *s.sleepToken;
    if (s.patrol)
        walk = *s.patrol;
    if (s.performanceToken)
        performance = *s.performanceToken;
    if (s.keyboardArea)
        keyboard = *s.keyboardArea;
}

// The body is read by the cat already.
void MainCat::handleFrame(const QJsonObject& body, bool hatsAppeared)
{
    if (hatsAppeared && walk)
        stopWalk(false);
    const auto companyToken = integer(body, QStringLiteral("companyToken"));
    const auto companyDistance = finite(body, QStringLiteral("companyDistance"));
    if (companyToken && companyDistance)
        hub.society().moveCompanyCat(DeskCatProfile::primaryID, *companyToken, *companyDistance);
    keyboard.reset();
    if (hub.activities().activeKeyboard())
        keyboard = rect(body.value(QStringLiteral("keyboard")));

    // Walk progress.
    Panel* panel = cat.panel();
    const auto token = integer(body, QStringLiteral("token"));
    const auto walked = finite(body, QStringLiteral("distance"));
    if (!walk || !token || *token != walk->token || !walked || !hub.visibility().showingPet() || !panel)
        return;
    static const QStringList risingActions{"visit", "follow", "retreat", "pibbinCorner"};
    double rise = 0;
    if (risingActions.contains(walk->action)) {
        rise = number(body, QStringLiteral("rise")).value_or(0);
        if (!std::isfinite(rise))
            return;
    }
    const Point target{walk->start.x + *walked, walk->start.y + rise};
    const Point origin = hub.ground()
                             .groundPosition(DeskCatProfile::primaryID, target, walk->screen,
                                             DeskGroundMotion::route(walk->token))
                             .value_or(ScreenPositions::clamp(target, walk->screen, 0, panel->frame().size));
    if (distance(origin, panel->frame().origin) >= 0.2)
        panel->setFrameOrigin(origin);
}

void MainCat::handleFinished(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    if (!walk || !token || *token != walk->token)
        return;
    const Patrol ended = *walk;
    Society& society = hub.society();
    std::optional<Point> target;
    if (ended.action == u"follow") {
        society.finishFollowing(DeskCatProfile::primaryID);
    } else if (ended.action == u"retreat" || ended.action == u"pibbinCorner") {
        // no move
    } else if (ended.action == u"visit") {
        target = society.visitDestination().value_or(ended.start);
    } else {
        const auto stoppedAt = finite(body, QStringLiteral("stoppedAt"));
        target = Point{ended.start.x + stoppedAt.value_or(0), ended.start.y};
    }
    Panel* panel = cat.panel();
    if (target && panel) {
        // Without a ground answer the target is kept on the walk's screen, so
        // a page's report can never put the cat off screen.
        const Point origin =
            hub.ground()
                .groundPosition(DeskCatProfile::primaryID, *target, ended.screen,
                                DeskGroundMotion::route(ended.token))
                .value_or(ScreenPositions::clamp(*target, ended.screen, 0, panel->frame().size));
        panel->setFrameOrigin(origin);
    }
    hub.ground().forgetRoute(DeskCatProfile::primaryID);
    walk.reset();
    hub.mainPanel().savePosition();
    scheduleWalk(false);
    if (ended.action == u"visit")
        society.completeVisit(DeskCatProfile::primaryID);
    if (ended.action == u"pibbinCorner")
        hub.pibbinCorner().playPibbinCornerVisit(ended.token);
    resumeManualAction();
}

void MainCat::performanceFinished(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    if (!token || !performance || *token != *performance)
        return;
    performance.reset();
    hub.society().clearIdleAction(DeskCatProfile::primaryID);
    lastInteraction = hub.uptime();
    hub.planner().performanceFinished(*token);
    resumeManualAction();
}

void MainCat::napStarted(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    if (sleep.kind != SleepStage::Kind::yawning || !token || *token != napToken)
        return;
    sleep = SleepStage::asleep();
    if (hub.visibility().showingPet())
        hub.activities().playSound(QStringLiteral("sleep"), 0.15, true, 1, std::nullopt);
}

void MainCat::scheduleWalk(bool first)
{
    Random* random = hub.services().random;
    walkAt = hub.uptime() + (first ? random->uniform(16, 24) : random->uniform(55, 95));
}

// --- Naps, walks and named actions

void MainCat::setSleeping(bool sleeping, bool automaticNap)
{
    // Sleep only from awake, wake only from a nap.
    const bool awake = sleep == SleepStage::awake();
    if (sleeping != awake)
        return;
    ++napToken;
    const double now = hub.uptime();
    DeskActivities& activities = hub.activities();
    PetPage& page = cat.page();
    bool fromAutomaticNap = false;
    if (sleeping) {
        napEndsAt.reset();
        if (automaticNap)
            napEndsAt = now + hub.services().random->uniform(18, 30);
        stopWalk(false);
        activities.clearToy();
        activities.clearKeyboard();
        sleep = SleepStage::yawning(automaticNap);
        page.send(QStringLiteral("nap"), QJsonObject{{"token", napToken}});
        if (page.isReady() && hub.visibility().showingPet())
            activities.playSound(QStringLiteral("yawn"), automaticNap ? 0.32 : 0.52, false, 1, std::nullopt);
    } else {
        fromAutomaticNap = napEndsAt.has_value();
        napEndsAt.reset();
        if (sleep.kind == SleepStage::Kind::yawning)
            activities.stopSound(QStringLiteral("yawn"));
        sleep = SleepStage::awake();
        lastInteraction = now;
        page.send(QStringLiteral("action"), QStringLiteral("wake"));
        activities.stopSound(QStringLiteral("sleep"));
    }
    scheduleWalk(fromAutomaticNap);
}

void MainCat::unhide()
{
    Visibility& visibility = hub.visibility();
    if (visibility.hidden()) {
        visibility.setHidden(false);
        visibility.updateVisibility();
    }
}

void MainCat::toggleSleep()
{
    const QPointer<MainCat> self(this);
    CornerHideOut& corner = hub.corner();
    if (corner.waitForCornerArrival([self] {
            if (self)
                self->toggleSleep();
        }))
        return;
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    hub.society().deferRoutine(DeskCatProfile::primaryID);
    hub.study().closeVocabulary(true);
    unhide();
    const bool wasAwake = sleep == SleepStage::awake();
    setSleeping(wasAwake, false);
    if (!wasAwake && cat.page().isReady() && hub.visibility().showingPet())
        hub.activities().playSound(QStringLiteral("wake"), 0.48, false, 1, std::nullopt);
}

void MainCat::stopWalk(bool preservingDrag)
{
    Society& society = hub.society();
    hub.pibbinCorner().dropPibbinCornerVisit();
    if (PetInputView* input = cat.input(); input && !preservingDrag)
        input->finishReturn();
    hub.planner().endBreakMotion();
    society.stopFollowers(DeskCatProfile::primaryID);
    society.forgetFollowers(DeskCatProfile::primaryID);
    society.clearIdleAction(DeskCatProfile::primaryID);
    society.cancelVisit(DeskCatProfile::primaryID);
    hub.ground().forgetRoute(DeskCatProfile::primaryID);
    if (walk)
        hub.mainPanel().savePosition();
    walk.reset();
    performance.reset();
    queuedAction.reset();
    cat.page().send(QStringLiteral("stop"), preservingDrag);
    scheduleWalk(false);
}

void MainCat::toggleWalk()
{
    const QPointer<MainCat> self(this);
    CornerHideOut& corner = hub.corner();
    if (corner.waitForCornerArrival([self] {
            if (self)
                self->toggleWalk();
        }))
        return;
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    Society& society = hub.society();
    society.deferRoutine(DeskCatProfile::primaryID);
    if (society.isVisiting(DeskCatProfile::primaryID)) {
        society.cancelVisit(DeskCatProfile::primaryID);
        return;
    }
    if (walk) {
        if (walk->action == u"follow") {
            stopWalk(false);
        } else {
            // The walk ends when the page reports it finished.
            society.stopFollowers(DeskCatProfile::primaryID);
            queuedAction.reset();
            cat.page().send(QStringLiteral("settle"), true);
        }
        return;
    }
    unhide();
    society.startWalk(false);
}

void MainCat::playAction(const QString& name)
{
    if (name == u"profession") {
        const AccessibilitySettings* accessibility = hub.services().accessibility;
        const bool wearing =
            hub.records().settings()->catsWearingProfessions().contains(DeskCatProfile::primaryID);
        if (!wearing || (accessibility && accessibility->reduceMotion()))
            return;
    }
    const QPointer<MainCat> self(this);
    CornerHideOut& corner = hub.corner();
    if (corner.waitForCornerArrival([self, name] {
            if (self)
                self->playAction(name);
        }))
        return;
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    hub.study().closeVocabulary(true);
    PetPage& page = cat.page();
    if (!page.isReady())
        return;
    Society& society = hub.society();
    society.deferRoutine(DeskCatProfile::primaryID);
    unhide();

    // An action asked for during a performance or a walk waits for its end.
    static const QStringList queueing{QStringLiteral("walk"), QStringLiteral("localWalk"),
                                      QStringLiteral("run"), QStringLiteral("sprint")};
    if (performance || (walk && queueing.contains(walk->action))) {
        hub.planner().endBreakMotion();
        queuedAction = name;
        society.stopFollowers(DeskCatProfile::primaryID);
        page.send(QStringLiteral("settle"), true);
        return;
    }
    stopWalk(false);
    hub.activities().clearToy();
    hub.activities().clearKeyboard();
    if (sleep != SleepStage::awake())
        setSleeping(false, false);

    if (name == u"walk") {
        society.startWalk(false);
        return;
    }
    MainPanel& mainPanel = hub.mainPanel();
    Panel* panel = cat.panel();
    if ((name == u"run" || name == u"sprint") && panel) {
        if (const auto screen = mainPanel.screenNearPoint(panel->frame().center())) {
            const Rect area = screen->visibleFrame;
            const Point clamped = mainPanel.clamp(panel->frame().origin, area, 88);
            const Point origin =
                hub.ground()
                    .groundPosition(DeskCatProfile::primaryID, clamped, area, DeskGroundMotion::drag())
                    .value_or(clamped);
            panel->setFrameOrigin(origin);
            walk = Patrol{++tokens, origin, area, name};
            page.send(QStringLiteral("run"), QJsonObject{{"token", tokens}, {"action", name}});
            return;
        }
    }
    // Without a screen a run is played where the cat stands.
    performance = ++tokens;
    society.setIdleActionUntil(DeskCatProfile::primaryID, hub.uptime() + 45);
    page.send(QStringLiteral("performance"), QJsonObject{{"name", name}, {"token", tokens}});
}

void MainCat::stopPerformance()
{
    hub.planner().endBreakMotion();
    queuedAction.reset();
    cat.page().send(QStringLiteral("settle"), true);
}

void MainCat::resumeManualAction()
{
    if (!queuedAction)
        return;
    const QString name = *queuedAction;
    queuedAction.reset();
    playAction(name);
}

void MainCat::toggleAutomatic()
{
    automatic = !automatic;
    hub.services().defaults->set(QStringLiteral("automatic"), automatic);
    walkAt = hub.uptime() + hub.services().random->uniform(16, 24);
    hub.bindings().refreshSettingsOptions();
}

void MainCat::toggleClickThrough()
{
    passThrough = !passThrough;
    hub.services().defaults->set(QStringLiteral("clickThrough"), passThrough);
}

void MainCat::setIdleSleep(DeskIdleSleep delay)
{
    idleNap = delay;
    hub.services().defaults->set(QStringLiteral("idleSleepSeconds"), rawValue(delay));
    lastInteraction = hub.uptime();
    // An automatic nap still yawning ends; an asleep one sleeps on unless idle naps are switched off.
    if (napEndsAt && (sleep.kind == SleepStage::Kind::yawning || delay == DeskIdleSleep::off))
        setSleeping(false, false);
    hub.bindings().refreshSettingsOptions();
}

void MainCat::refreshWardrobes()
{
    cat.page().send(QStringLiteral("refreshWardrobe"));
    for (const auto& [id, companion] : hub.society().orderedCompanions())
        companion->refreshWardrobe();
    hub.activities().refreshCaptureWardrobe();
}

void MainCat::setWearingProfession(bool wearing, const QUuid& cat)
{
    DeskSettingsModel* settings = hub.records().settings();
    DeskCatIds ids = settings->catsWearingProfessions();
    if (ids.contains(cat) == wearing)
        return;
    if (wearing)
        ids.insert(cat);
    else
        ids.remove(cat);
    settings->setCatsWearingProfessions(ids);
    hub.menus().refreshContextMenu();
}

// --- Input

void MainCat::installInputCallbacks()
{
    const QPointer<MainCat> self(this);
    DeskWorkProp& workProp = hub.planner().workProp();
    workProp.onFocusClick = [self] {
        if (self && self->hub.planner().workScene() == u"focus")
            self->hub.bindings().openControlCenter(self->hub.records().settings()->selected(),
                                                   DeskCenterPage::focus);
    };
    workProp.onWaterResponse = [self](bool confirmed) {
        if (self && self->hub.planner().workScene() == u"water" &&
            !self->hub.planner().respondToWater(confirmed))
            QApplication::beep();
    };
    PetInputView* input = cat.input();
    if (!input)
        return;
    input->pressed = [self](bool onProp) {
        if (self)
            self->petPressed(onProp);
    };
    input->allowNoteDrops([self](const QString& text) {
        return self && self->hub.planner().today().capture(text, DeskCatProfile::primaryID);
    });
    input->moved = [self](Point origin, Point mouse, const PetInputView::Drag& drag) {
        if (self)
            self->petMoved(origin, mouse, drag);
    };
    input->released = [self](const PetInputView::Release& release) {
        if (self)
            self->petReleased(release);
    };
    input->propHit = [self](Point point) { return self && self->petPropHit(point); };
    input->propEvent = [self](const QString& type, Point point) {
        if (self)
            self->petPropEvent(type, point);
    };
    input->showMenu = [self](Point point) {
        if (self)
            self->petShowMenu(point);
    };
}

void MainCat::petPressed(bool onProp)
{
    hub.activities().resetCursorHunt();
    interacting = true;
    PlannerHooks& planner = hub.planner();
    if (!onProp && planner.reminderMotion() != DeskReminderMotion::drink) {
        planner.endReminderMotion(false, false);
        stopWalk(true);
    }
}

void MainCat::petMoved(Point origin, Point mouse, const PetInputView::Drag& drag)
{
    hub.corner().leaveCorner(false, DeskCatCorner::Reason::recall);
    if (hub.planner().reminderMotion()) {
        hub.planner().endReminderMotion(false, true);
        stopWalk(true);
    }
    if (sleep != SleepStage::awake())
        setSleeping(false, false);
    hub.mainPanel().movePet(origin, mouse, drag);
}

void MainCat::petReleased(const PetInputView::Release& release)
{
    using Kind = PetInputView::Release::Kind;
    interacting = false;
    CornerHideOut& corner = hub.corner();
    switch (release.kind) {
    case Kind::click:
        if (!corner.isInCorner())
            hub.society().stroke(release.point);
        else
            corner.leaveCorner(true, DeskCatCorner::Reason::click);
        return;
    case Kind::touch:
    case Kind::prop:
        hub.society().deferRoutine(DeskCatProfile::primaryID);
        return;
    case Kind::movedOnGround:
    case Kind::lifted:
        break;
    }
    hub.society().deferRoutine(DeskCatProfile::primaryID);
    PetInputView* input = cat.input();
    if (const auto drop = corner.drop()) {
        corner.tuckCat(*drop);
    } else if (release.kind == Kind::lifted) {
        if (input) {
            const QPointer<MainCat> self(this);
            const QJsonObject fall = input->dropToGround([self](int token) {
                if (self)
                    self->cat.page().send(QStringLiteral("dragGrounded"), token);
            });
            cat.page().send(QStringLiteral("dropPet"), fall);
        }
    } else {
        const Point p = release.point.value_or(Point{});
        cat.page().send(QStringLiteral("releasePull"),
                        QJsonObject{{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}});
    }
    corner.setDrop(std::nullopt);
    hub.mainPanel().savePosition();
    scheduleWalk(false);
}

bool MainCat::petPropHit(Point point) const
{
    if (ScreenPositions::contains(point, cat.hatAreas(), 0))
        return true;
    if (hub.activities().activeToy() && ScreenPositions::contains(point, cat.toyAreas(), 0))
        return true;
    return keyboard && keyboard->contains(point);
}

void MainCat::petPropEvent(const QString& type, Point point)
{
    // The page's y runs downwards.
    PetInputView* input = cat.input();
    const double y = Coordinates::flipped(point, input ? input->height() : 0).y;
    DeskActivities& activities = hub.activities();
    if (type == u"pointerdown")
        holdingHat = ScreenPositions::contains(point, cat.hatAreas(), 0);
    if (holdingHat) {
        cat.page().send(QStringLiteral("hatInput"), QJsonObject{{QStringLiteral("type"), type},
                                                                {QStringLiteral("x"), point.x},
                                                                {QStringLiteral("y"), y}});
        if (type != u"pointermove" && type != u"pointerdown")
            holdingHat = false;
    } else if (activities.activeKeyboard() && type == u"pointerdown" && !activities.keyboardPrivacy() &&
               !DeskKeyMonitor::secureInputEnabled()) {
        cat.page().send(QStringLiteral("keyPoint"),
                        QJsonObject{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), y}});
    } else if (activities.activeToy()) {
        cat.page().send(QStringLiteral("toyInput"), QJsonObject{{QStringLiteral("type"), type},
                                                                {QStringLiteral("x"), point.x},
                                                                {QStringLiteral("y"), y}});
    }
}

void MainCat::petShowMenu(Point point)
{
    hub.corner().leaveCorner(true, DeskCatCorner::Reason::click);
    hub.activities().playMouseClick(1, point, true);
    hub.menus().showContextMenu(point, DeskCatProfile::primaryID);
}

// --- Menu commands

void MainCat::describe(PetMenuState& state) const
{
    state.ready = cat.page().isReady();
    state.hasHat = cat.canTossHat();
    state.hatLoose = !cat.hatAreas().isEmpty();
    if (walk)
        state.motion = walk->action;
    state.sleeping = sleep.kind != SleepStage::Kind::awake;
    state.yawning = sleep.kind == SleepStage::Kind::yawning;
    state.name = hub.records().preferences().name;
    state.nest = hub.records().preferences().nest;
}

std::optional<Rect> MainCat::contextMenuHead() const
{
    const Panel* panel = cat.panel();
    if (!panel || !panel->isVisible())
        return std::nullopt;
    return PetMenuPlacement::headBounds(panel->frame(), cat.hitAreas(), !cat.corner().animation);
}

void MainCat::stroke()
{
    stopWalk(false);
    hub.society().stroke(std::nullopt);
}

void MainCat::meow()
{
    hub.activities().meow();
}

void MainCat::reload()
{
    cat.page().reloadPet();
}

void MainCat::playHat(bool flag)
{
    cat.page().send(QStringLiteral("playHat"), flag);
}

void MainCat::playProfession()
{
    playAction(QStringLiteral("profession"));
}

void MainCat::giveNest(DeskNest nest)
{
    CatRecordStore& records = hub.records();
    DeskSettingsModel* settings = records.settings();
    DeskPreferences preferences = records.preferences();
    preferences.nest = nest;
    records.setPreferences(preferences);
    records.savePreferences();
    DeskCatList cats = settings->cats();
    for (DeskCatProfile& profile : cats) {
        if (profile.isPrimary()) {
            profile.nest = nest;
            settings->setCats(cats);
            records.saveCatProfiles();
            break;
        }
    }
    cat.page().send(QStringLiteral("nest"), rawValue(nest));
}

void MainCat::moveTo(const ScreenInfo& screen)
{
    MainPanel& panel = hub.mainPanel();
    hub.study().closeVocabulary(true);
    hub.corner().leaveCorner(false, DeskCatCorner::Reason::recall);
    stopWalk(false);
    panel.savePosition();
    panel.restorePosition(screen, std::nullopt);
    panel.savePosition();
    hub.visibility().updateFullScreenVisibility();
}
