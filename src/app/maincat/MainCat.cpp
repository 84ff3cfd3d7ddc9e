// SPDX-License-Identifier: GPL-3.0-or-later
// The main cat: what its page reports, its naps, walks and actions, and its reactions to its input view.
#include "app/maincat/MainCat.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "app/hub/CatRecordStore.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/DeskMoments.h"
#include "pet/DesktopServices.h"
#include "pet/cat/CatMenus.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/geometry/DeskGroundMotion.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Clock.h"
#include "platform/Workspace.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/CatWalks.h"
#include "society/IdleRoutine.h"
#include "society/PibbinCorner.h"
#include "society/model/DeskWalkPlan.h"

using namespace BridgeFields;

// The helpers share this object's parts by pointer: input gets the hold and the keyboard area that
// handleFrame() refreshes, and commands gets calling. The callbacks look up the panel, the ground
// and the settings when they run, so they follow later changes.
MainCat::MainCat(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)), cat(*this->desk.cat), state(*this->desk.state),
      hold(cat,
           {.scale = [this] { return this->desk.records->preferences().scaleFactor(); },
            .screenNear = [this](Point point) { return this->desk.places.panel->screenNearPoint(point); },
            .place =
                [this](Point target, const Rect& area) {
                    DeskPetPanel* window = cat.panel();
                    const Size size = window->frame().size;
                    // Moved as a drag, so the ground drops a stored route and reports bumps into
                    // other cats. Without a ground answer the target is just bounded to the area.
                    const Point origin =
                        this->desk.places.ground
                            ->groundPosition(cat.id(), target, area, DeskGroundMotion::drag())
                            .value_or(DeskCatGround::bounded(target, size, area));
                    if (origin != window->frame().origin)
                        window->setFrameOrigin(origin);
                },
            .stopReturn = [this] { stopWalk(false); }}),
      stored(std::make_unique<MainCatSwitches>(this->desk.platform->defaults, &state)),
      input({this->desk.cat, &state, this->desk.planner, this->desk.places.corner, this->desk.places.panel,
             this->desk.activities, this->desk.society},
            {.drag = &hold, .keyboardArea = &keyboard}),
      calling({this->desk.cat, &state, this->desk.places.corner, this->desk.places.visibility,
               this->desk.activities, this->desk.society, this->desk.walks, this->desk.planner},
              &keyboard),
      commands({this->desk.cat, &state, this->desk.platform, this->desk.records, this->desk.places.panel,
                this->desk.places.corner, this->desk.places.visibility, this->desk.activities,
                this->desk.society, this->desk.walks, this->desk.planner, &calling},
               this)
{
    // The state answers questions about holds and toys through the main cat, which can see the
    // panel, the activities and the society.
    state.answer({.holds = [this](CatHolds asked) { return holds(asked); },
                  .nearToy = [this](Point mouse) { return pointerNearToy(mouse); }});
    // The state outlives the main cat and then answers its own holds alone.
    connect(this, &QObject::destroyed, &state, [target = &state] { target->answer({}); });
    connect(stored.get(), &MainCatSwitches::automaticChanged, this, &MainCat::settingsOptionsChanged);
    connect(stored.get(), &MainCatSwitches::idleSleepChosen, this, &MainCat::idleSleepChosen);
    connect(&input, &MainCatInput::menuRequested, this,
            [this](Point point) { emit contextMenuRequested(point, cat.id()); });
    connect(&input, &MainCatInput::focusCenterRequested, this, &MainCat::focusCenterRequested);
    connect(&input, &MainCatInput::waterAnswered, this, &MainCat::waterAnswered);
    connect(&state, &MainCatState::wakeAsked, this, [this] { commands.setSleeping(false, false); });
    connect(&state, &MainCatState::stopWalkAsked, this, &MainCat::stopWalk);
    connect(&state, &MainCatState::actionAsked, this, &MainCat::playAction);
    // The cat's named actions and its dealings with other cats both go to the same commands
    // object.
    cat.setActions(&commands);
    cat.setCompany(&commands);
    connect(&cat, &DeskCat::frameReported, this, &MainCat::handleFrame);
    installPageHandlers(cat.page());
    connectAreas();
    // Without this service the switches are not read again at the start moment and the wardrobes
    // are not refreshed when the day changes.
    if (const DeskMoments* moments = this->desk.platform->moments) {
        connect(moments, &DeskMoments::starting, this,
                [this] { stored->readSwitches(this->desk.platform->defaults); });
        connect(moments, &DeskMoments::dayChanged, this, &MainCat::refreshWardrobes);
    }
}

double MainCat::now() const
{
    return desk.platform->clock->uptime();
}

// An automatic nap still yawning ends; an asleep one sleeps on unless idle naps are switched off.
void MainCat::idleSleepChosen(DeskIdleSleep delay)
{
    state.noteInteraction(now());
    // With an automatic nap already asleep, choosing another delay lets it go on and choosing off
    // wakes the cat. A nap without an automatic end is left alone whatever is chosen.
    if (state.nap().automaticEnd() &&
        (state.nap().stage().kind == CatNap::Stage::Kind::yawning || delay == DeskIdleSleep::off))
        commands.setSleeping(false, false);
    emit settingsOptionsChanged();
}

void MainCat::connectAreas()
{
    Visibility* visibility = desk.places.visibility;
    connect(visibility, &Visibility::shown, this, [this] {
        state.noteInteraction(now());
        // napStarted() stays silent while the cat is not showing, so a cat that fell asleep out of
        // sight gets its sound here.
        if (state.nap().stage() == CatNap::Stage::asleep())
            desk.activities.sounds->playSound(QStringLiteral("sleep"), 0.15, true, 1, std::nullopt);
        state.scheduleWalk(false);
    });
    connect(visibility, &Visibility::hiding, this, [this] { stopWalk(false); });
    CornerHideOut* corner = desk.places.corner;
    // Into the corner: play ends, the cat wakes and stops purring.
    connect(corner, &CornerHideOut::tucking, this, [this] {
        ToyPlay& toys = *desk.activities.toys;
        toys.clearToy();
        desk.activities.keyboard->clearKeyboard();
        commands.setSleeping(false, false);
        toys.dropCursorToy();
        desk.society.bonds->setPurr(0, cat.id());
    });
    connect(corner, &CornerHideOut::cameOut, this, [this](bool animated) {
        desk.society.routine->deferRoutine(cat.id());
        // The routine is deferred either way, but only coming out with the enter motion counts as
        // an interaction here and schedules a walk.
        if (animated) {
            state.noteInteraction(now());
            state.scheduleWalk(false);
        }
    });
    MainPanel* panel = desk.places.panel;
    connect(panel, &MainPanel::panelCreated, this, [this] { input.install(); });
    // A walk keeps the screen area it began with, so it has to end before the displays change
    // under it.
    connect(panel, &MainPanel::displaysChanging, this, [this] { stopWalk(false); });
    connect(panel, &MainPanel::displayChosen, this,
            [this](const ScreenInfo& screen) { commands.moveTo(screen); });
    connect(desk.society.roster, &CatRoster::professionChanged, this, &MainCat::setWearingProfession);
    // A focus session ended: the cat was with the user just now.
    connect(desk.planner, &PlannerHooks::focusEnded, this, [this] { state.noteInteraction(now()); });
}

void MainCat::installPageHandlers(PetPage& page)
{
    // Walks advance by the page's frame reports. A page that failed or is loading again will not
    // carry the old walk on, so the walk is ended on this side too.
    connect(&page, &PetPage::failed, this, [this] { stopWalk(false); });
    connect(&page, &PetPage::loading, this, [this] { stopWalk(false); });
    // A freshly started page knows nothing of a nap in progress and has to be told again.
    connect(&page, &PetPage::started, this, &MainCat::resendNap);
    page.handle(QStringLiteral("finished"), [this](const QJsonObject& m) { handleFinished(m); });
    page.handle(QStringLiteral("performanceFinished"),
                [this](const QJsonObject& m) { performanceFinished(m); });
    page.handle(QStringLiteral("napStarted"), [this](const QJsonObject& m) { napStarted(m); });
    page.handle(QStringLiteral("walkStarted"), [this](const QJsonObject& m) {
        const auto token = integer(m, QStringLiteral("token"));
        const auto& walk = state.patrol();
        // Followers are invited for the present walk alone: a late report carries an old token,
        // and runs, visits and other actions have a different name. A plan that cannot be read
        // invites nobody.
        if (walk && walk->action == u"walk" && token && *token == walk->token) {
            if (const auto plan = DeskWalkPlan::fromBody(m))
                this->desk.walks->inviteFollowers(cat.id(), *plan);
        }
    });
    page.handle(QStringLiteral("profileOptions"), [this](const QJsonObject& m) {
        // A missing or unreadable field counts as false, which takes the profession off.
        setWearingProfession(boolean(m, QStringLiteral("profession")).value_or(false), cat.id());
    });
}

// Returns those of the asked holds that apply now, joined with the planner's own answer. Asking
// for held and toy while a toy is out and the cat is not held gives toy from this table.
CatHolds MainCat::holds(CatHolds asked) const
{
    const PetInputView* view = cat.input();
    const GlobalInput* input = desk.platform->globalInput;
    // Each test is a function so that it runs only when its hold is asked for; the menus, for one,
    // are not fetched for a question about toys. A new hold needs a row here or an answer from the
    // planner, else it reads as absent.
    const std::pair<CatHold, std::function<bool()>> tests[] = {
        {CatHold::pageNotReady, [&] { return !cat.page().isReady(); }},
        {CatHold::notShown, [&] { return !desk.places.visibility->showingPet(); }},
        {CatHold::hidden, [&] { return desk.places.visibility->hidden(); }},
        {CatHold::held, [&] { return hold.isHeld(); }},
        {CatHold::returning, [&] { return view && view->isReturning(); }},
        {CatHold::visiting, [&] { return desk.society.visits->isVisiting(cat.id()); }},
        {CatHold::cornerMotion, [&] { return desk.places.corner->animation().has_value(); }},
        {CatHold::looseHats, [&] { return !cat.hatAreas().isEmpty(); }},
        {CatHold::pibbinCornerVisit,
         [&] { return desk.society.pibbinCorner->pibbinCornerVisit().has_value(); }},
        {CatHold::toy, [&] { return desk.activities.toys->activeToy().has_value(); }},
        {CatHold::keyboard, [&] { return desk.activities.keyboard->activeKeyboard().has_value(); }},
        {CatHold::keyboardPrivacy, [&] { return desk.activities.keyboard->keyboardPrivacy(); }},
        {CatHold::study, [&] { return desk.activities.study->vocabularyFrame().has_value(); }},
        {CatHold::menuOpen, [&] { return desk.menus().isOpen(); }},
        {CatHold::fullScreen, [&] { return desk.places.visibility->hiddenForFullScreen(); }},
        {CatHold::broadcastOnly, [&] { return desk.activities.streaming->broadcastOnly(); }},
        {CatHold::mouseButton, [&] { return input && input->pressedMouseButtons() != 0; }},
        {CatHold::clickThrough, [&] { return stored->clickThrough(); }},
    };
    CatHolds found = desk.planner->holds(asked);
    // The loop's hold hides the member of that name. The held test above still means the member,
    // because it was written outside the loop.
    for (const auto& [hold, test] : tests)
        if (asked.testFlag(hold) && test())
            found |= hold;
    return found;
}

void MainCat::resendNap()
{
    if (!state.nap().isAwake()) {
        // The nap keeps its token, which napStarted() checks when the page reports back. Only a
        // yawning cat plays the motion again; a sleeping one is shown asleep at once.
        cat.page().send(QStringLiteral("nap"),
                        QJsonObject{{"token", state.nap().token()},
                                    {"animate", state.nap().stage().kind == CatNap::Stage::Kind::yawning}});
    }
}

// The body is read by the cat already.
void MainCat::handleFrame(const QJsonObject& body, bool hatsAppeared)
{
    const auto& walk = state.patrol();
    if (hatsAppeared && walk)
        stopWalk(false);
    // Handled before the walk checks below, because a company move has its own token and does not
    // depend on the main cat's walk.
    const auto companyToken = integer(body, QStringLiteral("companyToken"));
    const auto companyDistance = finite(body, QStringLiteral("companyDistance"));
    if (companyToken && companyDistance)
        desk.society.visits->moveCompanyCat(cat.id(), *companyToken, *companyDistance);
    // Cleared on every frame, so the area does not outlive the keyboard or a frame that reports no
    // rectangle.
    keyboard.reset();
    if (desk.activities.keyboard->activeKeyboard())
        keyboard = rect(body.value(QStringLiteral("keyboard")));
    // Without a compositing manager the cut panel keeps the keyboard beside the cat.
    if (Panel* panel = cat.panel())
        panel->setCompositorFallbackRects(keyboard ? QList<Rect>{*keyboard} : QList<Rect>{});

    // Walk progress.
    Panel* panel = cat.panel();
    const auto token = integer(body, QStringLiteral("token"));
    const auto walked = finite(body, QStringLiteral("distance"));
    // A late frame of an earlier walk has another token; without this check its distance would be
    // added to the new walk's start and the cat would jump.
    if (!walk || !token || *token != walk->token || !walked || !desk.places.visibility->showingPet() ||
        !panel)
        return;
    // Only these actions change height. For the others a reported rise is ignored and the cat
    // keeps the y it started from.
    static const QStringList risingActions{"visit", "follow", "retreat", "pibbinCorner"};
    double rise = 0;
    if (risingActions.contains(walk->action)) {
        rise = number(body, QStringLiteral("rise")).value_or(0);
        // A rise that is not finite drops the whole frame, as it would make the target useless.
        if (!std::isfinite(rise))
            return;
    }
    // Distances count from the walk's start and not from the last frame, so a lost frame causes no
    // drift: from x 300, reports of 40 and 42 give 340 and 342.
    const Point target{walk->start.x + *walked, walk->start.y + rise};
    const Point origin =
        desk.places.ground
            ->groundPosition(cat.id(), target, walk->screen, DeskGroundMotion::route(walk->token))
            .value_or(ScreenPositions::clamp(target, walk->screen, 0, panel->frame().size));
    // Moves shorter than 0.2 are skipped but not lost. On free ground, distances of 0.15 and then
    // 0.3 leave the window still at first and then move it by 0.3.
    if (distance(origin, panel->frame().origin) >= 0.2)
        panel->setFrameOrigin(origin);
}

void MainCat::handleFinished(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    const auto& walk = state.patrol();
    // A report for a walk that was already stopped or replaced changes nothing.
    if (!walk || !token || *token != walk->token)
        return;
    // Copied because endPatrol() clears the walk, while its action, screen and token are still
    // needed afterwards.
    const CatWalker::Patrol ended = *walk;
    std::optional<Point> target;
    if (ended.action == u"follow") {
        desk.walks->finishFollowing(cat.id());
    } else if (ended.action == u"retreat" || ended.action == u"pibbinCorner") {
        // no move
    } else if (ended.action == u"visit") {
        // The visit's own destination counts here, not the page's stoppedAt; if there is none, the
        // cat goes back to where it started.
        target = desk.society.visits->visitDestination().value_or(ended.start);
    } else {
        // The stop is an offset from the start: 120 from x 300 gives 420. Without a usable value
        // the offset is 0, which is the start itself.
        const auto stoppedAt = finite(body, QStringLiteral("stoppedAt"));
        target = Point{ended.start.x + stoppedAt.value_or(0), ended.start.y};
    }
    Panel* panel = cat.panel();
    if (target && panel) {
        // Without a ground answer the target is kept on the walk's screen, so
        // a page's report can never put the cat off screen.
        const Point origin =
            desk.places.ground
                ->groundPosition(cat.id(), *target, ended.screen, DeskGroundMotion::route(ended.token))
                .value_or(ScreenPositions::clamp(*target, ended.screen, 0, panel->frame().size));
        // Applied without the 0.2 threshold of handleFrame(), so the cat ends exactly on its last
        // position.
        panel->setFrameOrigin(origin);
    }
    // Must follow the last groundPosition() call, which stores the route again.
    desk.places.ground->forgetRoute(cat.id());
    // Ended before the next walk is scheduled and before the visit or corner visit goes on, so
    // those steps do not find the finished walk still in progress.
    state.endPatrol();
    desk.places.panel->savePosition();
    state.scheduleWalk(false);
    if (ended.action == u"visit")
        desk.society.visits->completeVisit(cat.id());
    if (ended.action == u"pibbinCorner")
        desk.society.pibbinCorner->playPibbinCornerVisit(ended.token);
    // Comes last, once the patrol is over; during a walk startAction() would only put the action
    // back in the queue.
    resumeManualAction();
}

void MainCat::performanceFinished(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    // Guards against a performance that was stopped or replaced: its late report must not end the
    // one now playing.
    if (!token || !state.performanceToken() || *token != *state.performanceToken())
        return;
    // Cleared before resumeManualAction() below, since startAction() queues a new action for as
    // long as a performance token is set.
    state.setPerformance(std::nullopt);
    desk.society.routine->clearIdleAction(cat.id());
    state.noteInteraction(now());
    desk.planner->performanceFinished(*token);
    resumeManualAction();
}

void MainCat::napStarted(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    // The nap itself decides whether the token is its own. A late report from an ended nap makes
    // no sound and updates no menu.
    if (!token || !state.nap().started(*token))
        return;
    if (desk.places.visibility->showingPet())
        desk.activities.sounds->playSound(QStringLiteral("sleep"), 0.15, true, 1, std::nullopt);
    // An open menu's status line says so.
    emit menuStateChanged();
}

// --- Naps, walks and named actions

bool MainCat::pointerNearToy(Point mouse) const
{
    const Panel* panel = cat.panel();
    // The toys expect a point relative to the panel: a mouse at (510, 320) over a panel at (500,
    // 300) becomes (10, 20).
    return desk.places.visibility->showingPet() && panel &&
           desk.activities.toys->nearPet(mouse - panel->frame().origin);
}

// Ends more than a walk: followers, visits, a break motion, a performance and the queued action go
// too, so a caller that wants something to follow must set it afterwards. With preservingDrag the
// input view's return is left running and the page is told to keep the drag.
void MainCat::stopWalk(bool preservingDrag)
{
    desk.society.pibbinCorner->dropPibbinCornerVisit();
    if (PetInputView* input = cat.input(); input && !preservingDrag)
        input->finishReturn();
    desk.planner->endBreakMotion();
    // The followers are stopped while the walks still know them, then forgotten.
    desk.walks->stopFollowers(cat.id());
    desk.walks->forgetFollowers(cat.id());
    desk.society.routine->clearIdleAction(cat.id());
    desk.society.visits->cancelVisit(cat.id());
    desk.places.ground->forgetRoute(cat.id());
    // Asked before endPatrol() below clears the answer; without a walk there is no new position to
    // save from here.
    if (state.patrol())
        desk.places.panel->savePosition();
    state.endPatrol();
    state.setPerformance(std::nullopt);
    // Otherwise the next finished walk or performance would start an action that was meant to be
    // cancelled.
    state.setNextManualAction(std::nullopt);
    cat.page().send(QStringLiteral("stop"), preservingDrag);
    // Comes after the walk and the performance are cleared, so the next walk is planned from an
    // idle state.
    state.scheduleWalk(false);
}

// Returns the token of the performance under way after the call. It is empty for a walk or a run,
// and for an action queued behind a performance it is the token of the one still playing, so a
// value alone does not show that this action started.
std::optional<int> MainCat::playAction(const QString& name)
{
    startAction(name);
    return state.performanceToken();
}

void MainCat::startAction(const QString& name)
{
    if (name == u"profession") {
        const AccessibilitySettings* accessibility = desk.platform->accessibility;
        const bool wearing = desk.records->settings()->catsWearingProfessions().contains(cat.id());
        // The cat must be wearing its profession, and the action is dropped when the user asks for
        // reduced motion. Without accessibility settings motion counts as allowed.
        if (!wearing || (accessibility && accessibility->reduceMotion()))
            return;
    }
    // The arrival callback may run after the main cat is gone, so it holds a pointer that turns
    // null then.
    const QPointer<MainCat> self(this);
    CornerHideOut& corner = *desk.places.corner;
    // On true nothing more happens now: once the cat has arrived, the callback starts the whole
    // action again by name, with the checks above made anew.
    if (corner.waitForCornerArrival([self, name] {
            if (self)
                self->playAction(name);
        }))
        return;
    // No arrival to wait for, so a cat still tucked comes out at once; the action would otherwise
    // play in the corner.
    corner.leaveCorner(false, DeskCatCorner::Reason::recall);
    desk.activities.study->closeVocabulary(true);
    PetPage& page = cat.page();
    if (!page.isReady())
        return;
    desk.society.routine->deferRoutine(cat.id());
    // Asking for an action also brings back a hidden cat, but only once the page is known to be
    // ready to play it.
    desk.places.visibility->unhide();

    // An action asked for during a performance or a walk waits for its end.
    static const QStringList queueing{QStringLiteral("walk"), QStringLiteral("localWalk"),
                                      QStringLiteral("run"), QStringLiteral("sprint")};
    // A performance or one of these walks is allowed to end by itself. Other walks, such as a
    // visit or a follow, are not in the list and are cut short by stopWalk() below.
    if (const auto& walk = state.patrol();
        state.performanceToken() || (walk && queueing.contains(walk->action))) {
        desk.planner->endBreakMotion();
        // There is one place in the queue, so a later request replaces an earlier one. The page is
        // asked to settle, and its finished or performanceFinished report then starts the action
        // through resumeManualAction().
        state.setNextManualAction(name);
        desk.walks->stopFollowers(cat.id());
        page.send(QStringLiteral("settle"), true);
        return;
    }
    // From here the action starts now, so the old walk, the toys, the keyboard and a nap make way
    // first.
    stopWalk(false);
    desk.activities.toys->clearToy();
    desk.activities.keyboard->clearKeyboard();
    if (!state.nap().isAwake())
        commands.setSleeping(false, false);

    if (name == u"walk") {
        desk.walks->startWalk(false);
        return;
    }
    MainPanel& mainPanel = *desk.places.panel;
    Panel* panel = cat.panel();
    if ((name == u"run" || name == u"sprint") && panel) {
        if (const auto screen = mainPanel.screenNearPoint(panel->frame().center())) {
            const Rect area = screen->visibleFrame;
            const Point clamped = mainPanel.clamp(panel->frame().origin, area, 88);
            // Asked as a drag so that other cats are respected without a route being stored; the
            // run's own route begins with its first frame.
            const Point origin =
                desk.places.ground->groundPosition(cat.id(), clamped, area, DeskGroundMotion::drag())
                    .value_or(clamped);
            panel->setFrameOrigin(origin);
            // The walk is begun from the origin just set, because handleFrame() adds the page's
            // distances to it. Starting from the unadjusted position would make the cat jump on
            // the first frame.
            const int token = state.beginWalk(name, origin, area);
            page.send(QStringLiteral("run"), QJsonObject{{"token", token}, {"action", name}});
            return;
        }
    }
    // Without a screen a run is played where the cat stands.
    const int token = state.takeGeneration();
    state.setPerformance(token);
    // The idle action is entered until 45 past now(), so an uptime of 100 gives 145. The page's
    // report or stopWalk() clears it earlier.
    desk.society.routine->setIdleActionUntil(cat.id(), now() + 45);
    page.send(QStringLiteral("performance"), QJsonObject{{"name", name}, {"token", token}});
}

// Lets the page bring the performance to its end instead of cutting it off. The token stays set
// until the page reports, and the queue is emptied so that nothing follows.
void MainCat::stopPerformance()
{
    desk.planner->endBreakMotion();
    state.setNextManualAction(std::nullopt);
    cat.page().send(QStringLiteral("settle"), true);
}

void MainCat::resumeManualAction()
{
    if (!state.nextManualAction())
        return;
    // The name is copied and the place emptied before playing, because startAction() may queue an
    // action again and that entry must survive.
    const QString name = *state.nextManualAction();
    state.setNextManualAction(std::nullopt);
    playAction(name);
}

void MainCat::refreshWardrobes()
{
    // The main page, the companions and the capture are refreshed together, so they do not show
    // different outfits after a change of day.
    cat.page().send(QStringLiteral("refreshWardrobe"));
    desk.society.roster->refreshWardrobes();
    desk.activities.streaming->refreshCaptureWardrobe();
}

// The parameter hides the member cat: this serves the main cat's page and, through the roster's
// signal, the companions.
void MainCat::setWearingProfession(bool wearing, const QUuid& cat)
{
    DeskSettingsModel* settings = desk.records->settings();
    DeskCatIds ids = settings->catsWearingProfessions();
    // An unchanged choice stops here, so a page repeating its options causes no settings write and
    // no menu update.
    if (ids.contains(cat) == wearing)
        return;
    if (wearing)
        ids.insert(cat);
    else
        ids.remove(cat);
    settings->setCatsWearingProfessions(ids);
    emit menuStateChanged();
}
