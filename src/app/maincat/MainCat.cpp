// The main cat: what its page reports, its naps, walks and actions, and its reactions to its input view.
#include "app/maincat/MainCat.h"

#include "activities/DeskActivities.h"
#include "activities/DeskKeyMonitor.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/Visibility.h"
#include "app/model/geometry/DeskGroundMotion.h"
#include "app/model/geometry/ScreenPositions.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Coordinates.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/qt/Panel.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/Society.h"
#include "society/model/DeskWalkPlan.h"

#include <QApplication>

using namespace BridgeFields;

MainCat::MainCat(MewlinController& hub) : QObject(&hub), hub(hub) {}

void MainCat::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("frame"), [this](const QJsonObject& m) { handleFrame(m); });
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
    page.handle(QStringLiteral("dragSettled"), [this](const QJsonObject& m) {
        PetInputView* input = this->hub.mainPanel().input();
        if (const auto token = integer(m, QStringLiteral("token")); token && input)
            input->finishLanding(*token);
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

void MainCat::pageStarted()
{
    pullPointer = false;
}

void MainCat::loadFailed()
{
    hats.clear();
    tossHat = false;
}

void MainCat::clearShapes()
{
    hit.clear();
    hats.clear();
}

void MainCat::resendNap()
{
    if (sleep != SleepStage::awake()) {
        hub.page().send(
            QStringLiteral("nap"),
            QJsonObject{{"token", napToken}, {"animate", sleep.kind == SleepStage::Kind::yawning}});
    }
}

void MainCat::setCornerShapes(const Areas& hitAreas)
{
    hats.clear();
    hit = hitAreas;
    applyHitShape();
}

// Without a compositing manager the panel is cut to the cat; an empty report keeps the last cut.
void MainCat::applyHitShape()
{
    if (Panel* panel = hub.mainPanel().panel(); panel && !hit.isEmpty())
        panel->setCompositorFallbackShapes(hit);
}

void MainCat::restore(const State& s)
{
    if (s.hitAreas)
        hit = *s.hitAreas;
    if (s.toyAreas)
        toys = *s.toyAreas;
    if (s.hatAreas)
        hats = *s.hatAreas;
    if (s.interacting)
        interacting = *s.interacting;
    if (s.followsPullPointer)
        pullPointer = *s.followsPullPointer;
    if (s.canTossHat)
        tossHat = *s.canTossHat;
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
    if (s.heading)
        yaw = *s.heading;
    if (s.lift)
        raise = *s.lift;
}

void MainCat::handleFrame(const QJsonObject& body)
{
    if (hub.corner().animation())
        return;
    pullPointer = boolean(body, QStringLiteral("followsPullPointer")).value_or(false);
    if (const auto areas = rectangles(body, QStringLiteral("hit"))) {
        hit = *areas;
        applyHitShape();
    }
    if (const auto areas = rectangles(body, QStringLiteral("toys")))
        toys = *areas;
    const bool hadHats = !hats.isEmpty();
    hats = rectangles(body, QStringLiteral("hats")).value_or(Areas{});
    tossHat = boolean(body, QStringLiteral("canTossHat")).value_or(false);
    if (!hats.isEmpty() && !hadHats && walk)
        stopWalk(false);
    if (const auto value = finite(body, QStringLiteral("yaw")))
        yaw = *value;
    if (const auto value = finite(body, QStringLiteral("lying")))
        lie = std::clamp(*value, 0.0, 1.0);
    if (const auto value = finite(body, QStringLiteral("lift")))
        raise = std::clamp(*value, 0.0, 2.0);
    const auto companyToken = integer(body, QStringLiteral("companyToken"));
    const auto companyDistance = finite(body, QStringLiteral("companyDistance"));
    if (companyToken && companyDistance)
        hub.society().moveCompanyCat(DeskCatProfile::primaryID, *companyToken, *companyDistance);
    keyboard.reset();
    if (hub.activities().activeKeyboard())
        keyboard = rect(body.value(QStringLiteral("keyboard")));

    // Walk progress.
    Panel* panel = hub.mainPanel().panel();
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
    Panel* panel = hub.mainPanel().panel();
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
        society.playPibbinCornerVisit(ended.token);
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

// Naps, walks and named actions arrive later: no walk or action runs, so there is nothing to stop or
// resume, and the sleep stage does not change.
void MainCat::setSleeping(bool, bool) {}

void MainCat::stopWalk(bool) {}

void MainCat::resumeManualAction() {}

void MainCat::setWearingProfession(bool, const QUuid&) {}

void MainCat::refreshWardrobes() {}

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
    PetInputView* input = hub.mainPanel().input();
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
    PetInputView* input = hub.mainPanel().input();
    if (const auto drop = corner.drop()) {
        corner.tuckCat(*drop);
    } else if (release.kind == Kind::lifted) {
        if (input) {
            const QPointer<MainCat> self(this);
            const QJsonObject fall = input->dropToGround([self](int token) {
                if (self)
                    self->hub.page().send(QStringLiteral("dragGrounded"), token);
            });
            hub.page().send(QStringLiteral("dropPet"), fall);
        }
    } else {
        const Point p = release.point.value_or(Point{});
        hub.page().send(QStringLiteral("releasePull"),
                        QJsonObject{{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}});
    }
    corner.setDrop(std::nullopt);
    hub.mainPanel().savePosition();
    scheduleWalk(false);
}

bool MainCat::petPropHit(Point point) const
{
    if (ScreenPositions::contains(point, hats, 0))
        return true;
    if (hub.activities().activeToy() && ScreenPositions::contains(point, toys, 0))
        return true;
    return keyboard && keyboard->contains(point);
}

void MainCat::petPropEvent(const QString& type, Point point)
{
    // The page's y runs downwards.
    PetInputView* input = hub.mainPanel().input();
    const double y = Coordinates::flipped(point, input ? input->height() : 0).y;
    DeskActivities& activities = hub.activities();
    if (type == u"pointerdown")
        holdingHat = ScreenPositions::contains(point, hats, 0);
    if (holdingHat) {
        hub.page().send(QStringLiteral("hatInput"), QJsonObject{{QStringLiteral("type"), type},
                                                                {QStringLiteral("x"), point.x},
                                                                {QStringLiteral("y"), y}});
        if (type != u"pointermove" && type != u"pointerdown")
            holdingHat = false;
    } else if (activities.activeKeyboard() && type == u"pointerdown" && !activities.keyboardPrivacy() &&
               !DeskKeyMonitor::secureInputEnabled()) {
        hub.page().send(QStringLiteral("keyPoint"),
                        QJsonObject{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), y}});
    } else if (activities.activeToy()) {
        hub.page().send(QStringLiteral("toyInput"), QJsonObject{{QStringLiteral("type"), type},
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
