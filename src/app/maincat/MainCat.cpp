// The main cat: what its page reports, its naps, walks and actions, and its reactions to its input view.
#include "app/maincat/MainCat.h"

#include "activities/CaptureStreaming.h"
#include "activities/CursorHunt.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/hub/CatRecordStore.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/DeskWorkProp.h"
#include "planner/PlannerHooks.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Clock.h"
#include "platform/Coordinates.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/IdleRoutine.h"
#include "society/model/DeskRoutine.h"
#include "society/model/DeskWalkPlan.h"
#include "ui/model/PetContextMenuPlacement.h"
#include "ui/model/PetMenuState.h"

#include <QApplication>

using namespace BridgeFields;

MainCat::MainCat(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), cat(*this->desk.cat),
      hold(cat, {.scale = [this] { return this->desk.records->preferences().scaleFactor(); },
                 .screenNear = [this](Point point) { return this->desk.panel->screenNearPoint(point); },
                 .place =
                     [this](Point target, const Rect& area) {
                         DeskPetPanel* window = cat.panel();
                         const Size size = window->frame().size;
                         const Point origin =
                             this->desk.ground
                                 ->groundPosition(cat.id(), target, area, DeskGroundMotion::drag())
                                 .value_or(DeskCatGround::bounded(target, size, area));
                         if (origin != window->frame().origin)
                             window->setFrameOrigin(origin);
                     },
                 .stopReturn = [this] { stopWalk(false); }}),
      sleepState({true, DeskRoutine::napDuration.lower, DeskRoutine::napDuration.upper}, this->desk.random)
{
    cat.setActions(this);
    cat.setCompany(this);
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
                this->desk.walks->inviteFollowers(cat.id(), *plan);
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

CatHolds MainCat::holds(CatHolds asked) const
{
    const PetInputView* input = cat.input();
    const std::pair<CatHold, std::function<bool()>> tests[] = {
        {CatHold::pageNotReady, [&] { return !cat.page().isReady(); }},
        {CatHold::notShown, [&] { return !desk.visibility->showingPet(); }},
        {CatHold::hidden, [&] { return desk.visibility->hidden(); }},
        {CatHold::asleep, [&] { return !isAwake(); }},
        {CatHold::held, [&] { return hold.isHeld(); }},
        {CatHold::returning, [&] { return input && input->isReturning(); }},
        {CatHold::walking, [&] { return walk.has_value(); }},
        {CatHold::walkingAway, [&] { return walk && walk->action != u"localWalk"; }},
        {CatHold::performing, [&] { return performance.has_value(); }},
        {CatHold::visiting, [&] { return desk.visits->isVisiting(cat.id()); }},
        {CatHold::cornerMotion, [&] { return desk.corner->animation().has_value(); }},
        {CatHold::looseHats, [&] { return !cat.hatAreas().isEmpty(); }},
        {CatHold::pibbinCornerVisit, [&] { return desk.pibbinCornerVisit(); }},
        {CatHold::toy, [&] { return desk.toys->activeToy().has_value(); }},
        {CatHold::keyboard, [&] { return desk.keyboard->activeKeyboard().has_value(); }},
        {CatHold::keyboardPrivacy, [&] { return desk.keyboard->keyboardPrivacy(); }},
        {CatHold::study, [&] { return desk.study->vocabularyFrame().has_value(); }},
        {CatHold::menuOpen, [&] { return desk.menuOpen(); }},
        {CatHold::fullScreen, [&] { return desk.visibility->hiddenForFullScreen(); }},
        {CatHold::broadcastOnly, [&] { return desk.streaming->broadcastOnly(); }},
        {CatHold::pointerHunt, [&] { return desk.pointerHunting(); }},
        {CatHold::mouseButton, [&] { return desk.pressedMouseButtons() != 0; }},
        {CatHold::clickThrough, [&] { return passThrough; }},
    };
    CatHolds found = desk.planner->holds(asked);
    for (const auto& [hold, test] : tests)
        if (asked.testFlag(hold) && test())
            found |= hold;
    return found;
}

void MainCat::resendNap()
{
    if (!sleepState.isAwake()) {
        cat.page().send(QStringLiteral("nap"),
                        QJsonObject{{"token", sleepState.token()},
                                    {"animate", sleepState.stage().kind == SleepStage::Kind::yawning}});
    }
}

// The body is read by the cat already.
void MainCat::handleFrame(const QJsonObject& body, bool hatsAppeared)
{
    if (hatsAppeared && walk)
        stopWalk(false);
    const auto companyToken = integer(body, QStringLiteral("companyToken"));
    const auto companyDistance = finite(body, QStringLiteral("companyDistance"));
    if (companyToken && companyDistance)
        desk.visits->moveCompanyCat(cat.id(), *companyToken, *companyDistance);
    keyboard.reset();
    if (desk.keyboard->activeKeyboard())
        keyboard = rect(body.value(QStringLiteral("keyboard")));

    // Walk progress.
    Panel* panel = cat.panel();
    const auto token = integer(body, QStringLiteral("token"));
    const auto walked = finite(body, QStringLiteral("distance"));
    if (!walk || !token || *token != walk->token || !walked || !desk.visibility->showingPet() || !panel)
        return;
    static const QStringList risingActions{"visit", "follow", "retreat", "pibbinCorner"};
    double rise = 0;
    if (risingActions.contains(walk->action)) {
        rise = number(body, QStringLiteral("rise")).value_or(0);
        if (!std::isfinite(rise))
            return;
    }
    const Point target{walk->start.x + *walked, walk->start.y + rise};
    const Point origin = desk.ground
                             ->groundPosition(DeskCatProfile::primaryID, target, walk->screen,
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
    std::optional<Point> target;
    if (ended.action == u"follow") {
        desk.walks->finishFollowing(cat.id());
    } else if (ended.action == u"retreat" || ended.action == u"pibbinCorner") {
        // no move
    } else if (ended.action == u"visit") {
        target = desk.visits->visitDestination().value_or(ended.start);
    } else {
        const auto stoppedAt = finite(body, QStringLiteral("stoppedAt"));
        target = Point{ended.start.x + stoppedAt.value_or(0), ended.start.y};
    }
    Panel* panel = cat.panel();
    if (target && panel) {
        // Without a ground answer the target is kept on the walk's screen, so
        // a page's report can never put the cat off screen.
        const Point origin =
            desk.ground
                ->groundPosition(DeskCatProfile::primaryID, *target, ended.screen,
                                 DeskGroundMotion::route(ended.token))
                .value_or(ScreenPositions::clamp(*target, ended.screen, 0, panel->frame().size));
        panel->setFrameOrigin(origin);
    }
    desk.ground->forgetRoute(DeskCatProfile::primaryID);
    walk.reset();
    desk.panel->savePosition();
    scheduleWalk(false);
    if (ended.action == u"visit")
        desk.visits->completeVisit(cat.id());
    if (ended.action == u"pibbinCorner")
        desk.playCornerVisit(ended.token);
    resumeManualAction();
}

void MainCat::performanceFinished(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    if (!token || !performance || *token != *performance)
        return;
    performance.reset();
    desk.routine->clearIdleAction(cat.id());
    lastInteraction = desk.clock->uptime();
    desk.planner->performanceFinished(*token);
    resumeManualAction();
}

void MainCat::napStarted(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    if (!token || !sleepState.started(*token))
        return;
    if (desk.visibility->showingPet())
        desk.sounds->playSound(QStringLiteral("sleep"), 0.15, true, 1, std::nullopt);
    // An open menu's status line says so.
    emit menuStateChanged();
}

void MainCat::scheduleWalk(bool first)
{
    Random* random = desk.random;
    walkAt = desk.clock->uptime() + (first ? random->uniform(16, 24) : random->uniform(55, 95));
}

int MainCat::beginWalk(const QString& action, Point start, const Rect& screen)
{
    walk = Patrol{++tokens, start, screen, action};
    return tokens;
}

bool MainCat::onScreen() const
{
    return desk.visibility->showingPet();
}

void MainCat::walkTo(const QString& action, Point destination, const Rect& area)
{
    const DeskPetPanel* panel = cat.panel();
    if (!panel)
        return;
    const Point start = panel->frame().origin;
    const int token = beginWalk(action, start, area);
    cat.page().send(
        QStringLiteral("meet"),
        QJsonObject{{"x", destination.x - start.x}, {"y", destination.y - start.y}, {"token", token}});
}

void MainCat::stopWalking()
{
    walk.reset();
    cat.page().send(QStringLiteral("stop"));
}

void MainCat::savePlace()
{
    desk.panel->savePosition();
}

void MainCat::stopFollowWalk()
{
    if (!walk || walk->action != u"follow")
        return;
    walk.reset();
    cat.page().send(QStringLiteral("stop"));
    desk.panel->savePosition();
}

// --- Naps, walks and named actions

void MainCat::setSleeping(bool sleeping, bool automaticNap)
{
    if (!sleepState.changes(sleeping))
        return;
    const double now = desk.clock->uptime();
    PetPage& page = cat.page();
    bool fromAutomaticNap = false;
    if (sleeping) {
        sleepState.begin(automaticNap, now);
        stopWalk(false);
        desk.toys->clearToy();
        desk.keyboard->clearKeyboard();
        sleepState.fallAsleep(automaticNap);
        page.send(QStringLiteral("nap"), QJsonObject{{"token", sleepState.token()}});
        if (page.isReady() && desk.visibility->showingPet())
            desk.sounds->playSound(QStringLiteral("yawn"), automaticNap ? 0.32 : 0.52, false, 1,
                                   std::nullopt);
    } else {
        const bool yawning = sleepState.stage().kind == SleepStage::Kind::yawning;
        fromAutomaticNap = sleepState.wake();
        if (yawning)
            desk.sounds->stopSound(QStringLiteral("yawn"));
        lastInteraction = now;
        page.send(QStringLiteral("action"), QStringLiteral("wake"));
        desk.sounds->stopSound(QStringLiteral("sleep"));
    }
    scheduleWalk(fromAutomaticNap);
}

void MainCat::wakeFromAutomaticYawn()
{
    if (sleepState.stage() == SleepStage::yawning(true))
        wake();
}

void MainCat::turnToNotice()
{
    if (walk)
        stopWalk(false);
    wake();
    desk.routine->deferRoutine(cat.id());
    desk.routine->setIdleActionUntil(cat.id(), desk.routine->routineQuietUntil());
}

void MainCat::readyForFood()
{
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.study->closeVocabulary(true);
    if (walk || performance || desk.visits->isVisiting(cat.id()) || desk.walks->isFollowing(cat.id()))
        stopWalk(false);
    wake();
}

void MainCat::recall()
{
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.routine->deferRoutine(cat.id());
    desk.study->closeVocabulary(true);
    if (desk.visibility->hidden())
        desk.visibility->setHidden(false);
    wake();
}

void MainCat::comeToKeyboard()
{
    unhide();
    if (!isAwake())
        setSleeping(false, false);
    stopWalk(false);
    desk.toys->clearToy();
}

void MainCat::comeToToy()
{
    unhide();
    if (!isAwake())
        setSleeping(false, false);
    stopWalk(false);
    desk.keyboard->clearKeyboard();
}

bool MainCat::asleepOnScreen() const
{
    return sleepState.stage() == SleepStage::asleep() && desk.visibility->showingPet();
}

bool MainCat::pointerNearToy(Point mouse) const
{
    const Panel* panel = cat.panel();
    return desk.visibility->showingPet() && panel && desk.toys->nearPet(mouse - panel->frame().origin);
}

void MainCat::unhide()
{
    Visibility& visibility = *desk.visibility;
    if (visibility.hidden()) {
        visibility.setHidden(false);
        visibility.updateVisibility();
    }
}

void MainCat::toggleSleep()
{
    const QPointer<MainCat> self(this);
    CornerHideOut& corner = *desk.corner;
    if (corner.waitForCornerArrival([self] {
            if (self)
                self->toggleSleep();
        }))
        return;
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.routine->deferRoutine(cat.id());
    desk.study->closeVocabulary(true);
    unhide();
    const bool wasAwake = sleepState.isAwake();
    setSleeping(wasAwake, false);
    if (!wasAwake && cat.page().isReady() && desk.visibility->showingPet())
        desk.sounds->playSound(QStringLiteral("wake"), 0.48, false, 1, std::nullopt);
}

void MainCat::stopWalk(bool preservingDrag)
{
    desk.dropCornerVisit();
    if (PetInputView* input = cat.input(); input && !preservingDrag)
        input->finishReturn();
    desk.planner->endBreakMotion();
    desk.walks->stopFollowers(cat.id());
    desk.walks->forgetFollowers(cat.id());
    desk.routine->clearIdleAction(cat.id());
    desk.visits->cancelVisit(cat.id());
    desk.ground->forgetRoute(DeskCatProfile::primaryID);
    if (walk)
        desk.panel->savePosition();
    walk.reset();
    performance.reset();
    queuedAction.reset();
    cat.page().send(QStringLiteral("stop"), preservingDrag);
    scheduleWalk(false);
}

void MainCat::toggleWalk()
{
    const QPointer<MainCat> self(this);
    CornerHideOut& corner = *desk.corner;
    if (corner.waitForCornerArrival([self] {
            if (self)
                self->toggleWalk();
        }))
        return;
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.routine->deferRoutine(cat.id());
    if (desk.visits->isVisiting(cat.id())) {
        desk.visits->cancelVisit(cat.id());
        return;
    }
    if (walk) {
        if (walk->action == u"follow") {
            stopWalk(false);
        } else {
            // The walk ends when the page reports it finished.
            desk.walks->stopFollowers(cat.id());
            queuedAction.reset();
            cat.page().send(QStringLiteral("settle"), true);
        }
        return;
    }
    unhide();
    desk.walks->startWalk(false);
}

void MainCat::playAction(const QString& name)
{
    if (name == u"profession") {
        const AccessibilitySettings* accessibility = desk.accessibility;
        const bool wearing =
            desk.records->settings()->catsWearingProfessions().contains(DeskCatProfile::primaryID);
        if (!wearing || (accessibility && accessibility->reduceMotion()))
            return;
    }
    const QPointer<MainCat> self(this);
    CornerHideOut& corner = *desk.corner;
    if (corner.waitForCornerArrival([self, name] {
            if (self)
                self->playAction(name);
        }))
        return;
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.study->closeVocabulary(true);
    PetPage& page = cat.page();
    if (!page.isReady())
        return;
    desk.routine->deferRoutine(cat.id());
    unhide();

    // An action asked for during a performance or a walk waits for its end.
    static const QStringList queueing{QStringLiteral("walk"), QStringLiteral("localWalk"),
                                      QStringLiteral("run"), QStringLiteral("sprint")};
    if (performance || (walk && queueing.contains(walk->action))) {
        desk.planner->endBreakMotion();
        queuedAction = name;
        desk.walks->stopFollowers(cat.id());
        page.send(QStringLiteral("settle"), true);
        return;
    }
    stopWalk(false);
    desk.toys->clearToy();
    desk.keyboard->clearKeyboard();
    if (!sleepState.isAwake())
        setSleeping(false, false);

    if (name == u"walk") {
        desk.walks->startWalk(false);
        return;
    }
    MainPanel& mainPanel = *desk.panel;
    Panel* panel = cat.panel();
    if ((name == u"run" || name == u"sprint") && panel) {
        if (const auto screen = mainPanel.screenNearPoint(panel->frame().center())) {
            const Rect area = screen->visibleFrame;
            const Point clamped = mainPanel.clamp(panel->frame().origin, area, 88);
            const Point origin =
                desk.ground
                    ->groundPosition(DeskCatProfile::primaryID, clamped, area, DeskGroundMotion::drag())
                    .value_or(clamped);
            panel->setFrameOrigin(origin);
            walk = Patrol{++tokens, origin, area, name};
            page.send(QStringLiteral("run"), QJsonObject{{"token", tokens}, {"action", name}});
            return;
        }
    }
    // Without a screen a run is played where the cat stands.
    performance = ++tokens;
    desk.routine->setIdleActionUntil(cat.id(), desk.clock->uptime() + 45);
    page.send(QStringLiteral("performance"), QJsonObject{{"name", name}, {"token", tokens}});
}

void MainCat::stopPerformance()
{
    desk.planner->endBreakMotion();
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
    desk.defaults->set(QStringLiteral("automatic"), automatic);
    walkAt = desk.clock->uptime() + desk.random->uniform(16, 24);
    emit settingsOptionsChanged();
}

void MainCat::toggleClickThrough()
{
    passThrough = !passThrough;
    desk.defaults->set(QStringLiteral("clickThrough"), passThrough);
}

void MainCat::setIdleSleep(DeskIdleSleep delay)
{
    idleNap = delay;
    desk.defaults->set(QStringLiteral("idleSleepSeconds"), rawValue(delay));
    lastInteraction = desk.clock->uptime();
    // An automatic nap still yawning ends; an asleep one sleeps on unless idle naps are switched off.
    if (sleepState.automaticEnd() &&
        (sleepState.stage().kind == SleepStage::Kind::yawning || delay == DeskIdleSleep::off))
        setSleeping(false, false);
    emit settingsOptionsChanged();
}

void MainCat::refreshWardrobes()
{
    cat.page().send(QStringLiteral("refreshWardrobe"));
    desk.roster->refreshWardrobes();
    desk.streaming->refreshCaptureWardrobe();
}

void MainCat::setWearingProfession(bool wearing, const QUuid& cat)
{
    DeskSettingsModel* settings = desk.records->settings();
    DeskCatIds ids = settings->catsWearingProfessions();
    if (ids.contains(cat) == wearing)
        return;
    if (wearing)
        ids.insert(cat);
    else
        ids.remove(cat);
    settings->setCatsWearingProfessions(ids);
    emit menuStateChanged();
}

// --- Input

void MainCat::installInputCallbacks()
{
    const QPointer<MainCat> self(this);
    DeskWorkProp& workProp = desk.planner->workProp();
    workProp.onFocusClick = [self] {
        if (self && self->desk.planner->workScene() == u"focus")
            emit self->focusCenterRequested();
    };
    workProp.onWaterResponse = [self](bool confirmed) {
        if (self && self->desk.planner->workScene() == u"water" &&
            !self->desk.planner->respondToWater(confirmed))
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
        return self && self->desk.planner->today().capture(text, self->cat.id());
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
    desk.cursorHunt->buttonPressed();
    hold.press();
    if (!onProp && desk.planner->reminderMotion() != DeskReminderMotion::drink) {
        desk.planner->endReminderMotion(false, false);
        stopWalk(true);
    }
}

void MainCat::petMoved(Point origin, Point mouse, const PetInputView::Drag& drag)
{
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    if (desk.planner->reminderMotion()) {
        desk.planner->endReminderMotion(false, true);
        stopWalk(true);
    }
    if (!sleepState.isAwake())
        setSleeping(false, false);
    hold.move(origin, mouse, drag);
}

void MainCat::petReleased(const PetInputView::Release& release)
{
    using Kind = PetInputView::Release::Kind;
    hold.letGo();
    CornerHideOut& corner = *desk.corner;
    switch (release.kind) {
    case Kind::click:
        if (!corner.isInCorner())
            desk.bonds->stroke(release.point);
        else
            corner.leaveCorner(true, DeskCatCorner::Reason::click);
        return;
    case Kind::touch:
    case Kind::prop:
        desk.routine->deferRoutine(cat.id());
        return;
    case Kind::movedOnGround:
    case Kind::lifted:
        break;
    }
    desk.routine->deferRoutine(cat.id());
    hold.drop(release, [&corner](const ScreenInfo& screen) { corner.tuckCat(screen); });
    desk.panel->savePosition();
    scheduleWalk(false);
}

bool MainCat::petPropHit(Point point) const
{
    if (ScreenPositions::contains(point, cat.hatAreas(), 0))
        return true;
    if (desk.toys->activeToy() && ScreenPositions::contains(point, cat.toyAreas(), 0))
        return true;
    return keyboard && keyboard->contains(point);
}

void MainCat::petPropEvent(const QString& type, Point point)
{
    // The page's y runs downwards.
    PetInputView* input = cat.input();
    const double y = Coordinates::flipped(point, input ? input->height() : 0).y;
    if (type == u"pointerdown")
        holdingHat = ScreenPositions::contains(point, cat.hatAreas(), 0);
    if (holdingHat) {
        cat.page().send(QStringLiteral("hatInput"), QJsonObject{{QStringLiteral("type"), type},
                                                                {QStringLiteral("x"), point.x},
                                                                {QStringLiteral("y"), y}});
        if (type != u"pointermove" && type != u"pointerdown")
            holdingHat = false;
    } else if (desk.keyboard->activeKeyboard() && type == u"pointerdown" &&
               !desk.keyboard->keyboardPrivacy() && !desk.keyboard->secureInputEnabled()) {
        cat.page().send(QStringLiteral("keyPoint"),
                        QJsonObject{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), y}});
    } else if (desk.toys->activeToy()) {
        cat.page().send(QStringLiteral("toyInput"), QJsonObject{{QStringLiteral("type"), type},
                                                                {QStringLiteral("x"), point.x},
                                                                {QStringLiteral("y"), y}});
    }
}

void MainCat::petShowMenu(Point point)
{
    desk.corner->leaveCorner(true, DeskCatCorner::Reason::click);
    desk.toys->playMouseClick(1, point, true);
    emit contextMenuRequested(point);
}

// --- Menu commands

void MainCat::describe(PetMenuState& state) const
{
    state.ready = cat.page().isReady();
    state.hasHat = cat.canTossHat();
    state.hatLoose = !cat.hatAreas().isEmpty();
    if (walk)
        state.motion = walk->action;
    state.sleeping = !sleepState.isAwake();
    state.yawning = sleepState.stage().kind == SleepStage::Kind::yawning;
    state.name = desk.records->preferences().name;
    state.nest = desk.records->preferences().nest;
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
    desk.bonds->stroke(std::nullopt);
}

void MainCat::meow()
{
    desk.sounds->meow();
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
    CatRecordStore& records = *desk.records;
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
    MainPanel& panel = *desk.panel;
    desk.study->closeVocabulary(true);
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    stopWalk(false);
    panel.savePosition();
    panel.restorePosition(screen, std::nullopt);
    panel.savePosition();
    desk.visibility->updateFullScreenVisibility();
}

bool MainCat::waitForCornerArrival(std::function<void()> again)
{
    return desk.corner->waitForCornerArrival(std::move(again));
}

void MainCat::callOut()
{
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.study->closeVocabulary(true);
}

void MainCat::comeToStudy()
{
    desk.corner->leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.planner->endReminderMotion(false, false);
    desk.toys->dropCursorToy();
    stopWalk(false);
    wake();
}

void MainCat::recallForNotice()
{
    desk.corner->recallForNotice();
}

std::optional<QJsonObject> MainCat::strokeSample(Point position, double height, double at)
{
    return desk.bonds->strokeSample(position, height, at);
}

bool MainCat::resetStroke()
{
    return desk.bonds->resetStroke();
}

bool MainCat::availableForWalk() const
{
    return desk.routine->available(cat.id(), true, false);
}
