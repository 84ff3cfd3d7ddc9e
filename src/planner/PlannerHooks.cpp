// SPDX-License-Identifier: GPL-3.0-or-later
// The planner on the desktop: what the plan controller tells and asks, focus sessions, the work scene and
// the desk prop, water invitations and reminder motions.
#include "planner/PlannerHooks.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatHideOut.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatVisibility.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/page/PetPage.h"
#include "planner/DeskTaskNoticePanel.h"
#include "planner/model/DeskFocusRules.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/SecureInput.h"
#include "platform/Workspace.h"
#include "platform/qt/Panel.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatRoster.h"
#include "society/CatVisits.h"
#include "society/DeskCompanion.h"
#include "society/IdleRoutine.h"

#include <cmath>

namespace {

// Inherits from several lambdas and brings their call operators into one overload set, so that
// std::visit in performWork() picks the one for the command's type. A command type without a
// matching lambda does not compile.
template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets the template arguments be deduced from the lambdas in the braces.
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// Connects the plan controller, the desktop's moments and the main cat's page to the methods
// below. The parameter hides the member of the same name and is moved from, so the initialisers
// and the lambdas here must say `this->desk`. That also requires the member to be declared before
// today_ and prop.
PlannerHooks::PlannerHooks(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)),
      today_(this->desk.services.planClock
                 ? new DeskPlan(DeskPlan::defaultFile(), *this->desk.services.planClock, nullptr)
                 : new DeskPlan(),
             this),
      workSession(this), prop(this->desk.services.clock, this->desk.services.screens)
{
    if (DeskMoments* moments = this->desk.services.moments) {
        // Do-not-disturb is the desktop's, kept as the plan holds it.
        moments->setQuiet(quiet());
        connect(&today_.store(), &DeskPlan::stateChanged, moments,
                [this, moments] { moments->setQuiet(quiet()); });
        connect(moments, &DeskMoments::starting, this,
                [this] { readSwitches(this->desk.services.defaults); });
        connect(moments, &DeskMoments::quitting, this, [this] { today_.stop(); });
    }
    // A request that names no cat opens the control center for the selected one.
    connect(&today_, &DeskPlanController::opened, this, [this](const std::optional<QUuid>& cat) {
        emit controlCenterRequested(cat.value_or(this->desk.records->settings()->selected()),
                                    DeskCenterPage::tasks);
    });
    connect(&today_.store(), &DeskPlan::stateChanged, this, &PlannerHooks::syncWorkScene);
    connect(&today_, &DeskPlanController::waterDue, this, &PlannerHooks::inviteWater);
    connect(&today_, &DeskPlanController::motionRequested, this, &PlannerHooks::playReminderMotion);
    connect(&today_, &DeskPlanController::countdownDue, this, &PlannerHooks::callCountdown);
    // When motions are suppressed, both kinds end: the stretch of a break and a reminder's motion.
    connect(&today_, &DeskPlanController::motionsSuppressed, this, [this] {
        endBreakMotion();
        endReminderMotion(false, false);
    });
    connect(&today_, &DeskPlanController::quietChanged, this, &PlannerHooks::quietChanged);
    installPageHandlers(this->desk.cat->page());
    // Stream-only ends a reminder motion.
    if (const CaptureStreaming* streaming = this->desk.activities.streaming)
        connect(streaming, &CaptureStreaming::broadcastOnlyStarting, this,
                [this] { endReminderMotion(false, false); });
}

void PlannerHooks::installPageHandlers(PetPage& page)
{
    // The prop's picture came from the page, so it goes when the page fails.
    connect(&page, &PetPage::failed, this, [this] { prop.reset(); });
    // A started page draws its work props apart and is sent the work scene anew.
    connect(&page, &PetPage::started, this, [this, page = &page] {
        // Holds the contact last told to the page. Starting from true, the first message
        // updateWorkPropVisibility() sends is the one that says there is no contact.
        onFocusMat = true;
        page->send(QStringLiteral("separateWorkProps"));
        syncWorkScene();
    });
    connect(&page, &PetPage::loading, this, &PlannerHooks::resetWork);
    page.handle(QStringLiteral("workProp"), [this](const QJsonObject& message) {
        const Panel* panel = desk.cat->panel();
        prop.update(message, panel ? panel->frame() : Rect());
        updateWorkPropVisibility();
    });
}

void PlannerHooks::readSwitches(Preferences* defaults)
{
    // The preference is stored the other way round, as "hide". When it was never set, the props
    // are shown.
    workProps = !defaults->boolValue(QStringLiteral("hideWorkProps")).value_or(false);
    emit workPropsShownChanged(workProps);
}

void PlannerHooks::resetWork()
{
    // Forgetting what was last sent makes the next syncWorkScene() send the scene even if nothing
    // changed.
    renderedWork.reset();
    prop.reset();
}

void PlannerHooks::performanceFinished(int token)
{
    // The token ties the end to the stretch that began the break; another action finishing leaves
    // the break alone. breakMotion is cleared first because the scene depends on it, and then a
    // waiting water reminder gets its turn.
    if (breakMotion && *breakMotion == token) {
        breakMotion.reset();
        syncWorkScene();
        inviteWater();
    }
}

void PlannerHooks::endBreakMotion()
{
    if (breakMotion) {
        breakMotion.reset();
        syncWorkScene();
    }
}

void PlannerHooks::endExpiredReminderMotion(double at, bool centerOpen)
{
    // Zero means that no timed motion runs, or that one still waits for the cat to come out of its
    // corner. Otherwise the value is an uptime: with 512, the motion ends once `at` reaches 512.
    if (motionUntil == 0 || motionUntil > at)
        return;
    // A cat drinking in its corner goes on past its time while the control center is open.
    const bool waits = desk.corner->isInCorner() && motion == DeskReminderMotion::drink && centerOpen;
    if (!waits)
        endReminderMotion(true, false);
}

// Answers only for the holds asked about; a hold in the result is both asked for and in force.
CatHolds PlannerHooks::holds(CatHolds asked) const
{
    CatHolds found;
    if (asked.testFlag(CatHold::focus) && focusSession)
        found |= CatHold::focus;
    if (asked.testFlag(CatHold::focusActive) && focusActive())
        found |= CatHold::focusActive;
    if (asked.testFlag(CatHold::breakMotion) && breakMotion)
        found |= CatHold::breakMotion;
    if (asked.testFlag(CatHold::reminderMotion) && motion)
        found |= CatHold::reminderMotion;
    return found;
}

void PlannerHooks::start()
{
    // Hands this object over as the stage, so the controller's questions about what may be
    // presented come to the methods below.
    today_.start(
        {this, desk.services.moments, desk.services.workspace, desk.services.screens, desk.services.hotKeys});
}

bool PlannerHooks::presentationAllowed() const
{
    return !desk.visibility->hiddenForFullScreen();
}

DeskPlanGate PlannerHooks::timedPresentation() const
{
    // What passes in a moment holds the reminder back; a focus session that may not be interrupted takes it.
    if (!desk.walker->isFree(CatHoldSets::reminderWait) || breakMotion)
        return DeskPlanGate::notNow;
    // Any session counts, even a paused or finished one, and an unset permission means no
    // interruption. The passing holds are tested first, so a busy cat gives `notNow` even during
    // focus.
    if (focusSession && !today_.store().state().interruptFocus.value_or(false))
        return DeskPlanGate::never;
    return DeskPlanGate::now;
}

bool PlannerHooks::waterPresentation() const
{
    return !focusSession && canAnimateWater();
}

std::optional<Rect> PlannerHooks::petFrame() const
{
    const Panel* panel = desk.cat->panel();
    if (!desk.visibility->showingPet() || !desk.walker->isFree(CatHold::study) || !panel)
        return std::nullopt;
    return panel->frame();
}

std::unique_ptr<DeskNoticePanel> PlannerHooks::makePanel(const DeskNoticeCard& card)
{
    return DeskTaskNoticePanel::make(card, {desk.services.accessibility, desk.services.urls}, &today_);
}

// A cat away in its corner peeks out and a visible one meows on its page. If neither is possible
// the method returns before the sound, so nothing is heard without something to see.
void PlannerHooks::callCountdown()
{
    if (!desk.walker->isFree(CatHoldSets::plannerShows | CatHoldSets::plannerPlays | CatHold::asleep))
        return;
    if (desk.corner->canRevealCorner() && !desk.visibility->showingPet()) {
        desk.corner->startCornerAnimation(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::countdown,
                                          std::nullopt, std::nullopt);
    } else if (desk.visibility->showingPet()) {
        desk.cat->page().send(QStringLiteral("action"), QStringLiteral("meow"));
    } else {
        return;
    }
    const auto voice = desk.records->appearance().voice(std::nullopt);
    desk.activities.sounds->playSound(QStringLiteral("meow"), 0.25, false, voice.rate, voice.sample);
}

// Runs in both directions. Only turning quiet on closes the vocabulary card; the visibility and
// the status text are refreshed either way.
void PlannerHooks::quietChanged()
{
    emit menuStateChanged();
    if (quiet())
        desk.activities.study->closeVocabulary(false);
    desk.visibility->updateVisibility();
    updateFocusClock();
}

// The session changes only through here, which keeps the control center's copy equal to it and
// tells the menu.
void PlannerHooks::setFocus(const std::optional<DeskFocus>& focus)
{
    focusSession = focus;
    workSession.setFocus(focus);
    emit menuStateChanged();
}

bool PlannerHooks::waterPending() const
{
    const auto& water = today_.store().state().water;
    return water && water->pendingSince;
}

bool PlannerHooks::startFocus(int minutes, const std::optional<QString>& title)
{
    // Refuses a length that is not on the list, and a second session while one is running or
    // paused. A finished session may be replaced, which is how Extend works.
    if (!DeskFocus::durations.contains(minutes) || (focusSession && focusSession->isActive()))
        return false;
    endBreakMotion();
    if (title)
        workSession.setTitle(*title);
    // Set before setFocus(), whose signal lets listeners look at the session: 25 minutes are
    // stored as 1500 seconds.
    workSession.duration = minutes * 60.0;
    setFocus(DeskFocus::running(desk.services.clock->now().addSecs(minutes * 60)));
    endReminderMotion(false, false);
    desk.walker->stopWalk(false);
    CatVisits& visits = *desk.visits;
    // At most one visit is called off: a pending one if there is one, otherwise the guest being
    // greeted.
    if (const auto& visit = visits.pendingVisit())
        visits.cancelVisit(visit->guest);
    else if (const auto guest = visits.greetingGuest())
        visits.cancelVisit(*guest);
    // What the cat plays with is put away.
    ToyPlay& toys = *desk.activities.toys;
    toys.clearToy();
    desk.activities.keyboard->clearKeyboard();
    toys.dropCursorToy();
    desk.walker->wake();
    // Last of the changes to the cats, once the walk, visit, toys and sleep have ended. It needs
    // the session to be set already, since it sends the scene.
    setFocusPose(true);
    updateFocusClock();
    return true;
}

bool PlannerHooks::toggleFocusPause()
{
    if (!focusSession || !focusSession->isActive())
        return false;
    const QDateTime now = desk.services.clock->now();
    bool changed = false;
    if (focusSession->isRunning()) {
        // At no time left the clock finishes the session instead.
        const double left = focusSession->remaining(now);
        if (left > 0) {
            setFocus(DeskFocus::paused(left));
            changed = true;
        }
    } else {
        // Resuming moves the end to now plus the time left: 90.5 paused seconds become 90500 ms
        // from now.
        setFocus(DeskFocus::running(now.addMSecs(std::llround(focusSession->pausedSeconds() * 1000))));
        changed = true;
    }
    // Also finishes a session that had no time left. The result is then still false, since nothing
    // was paused or resumed.
    updateFocusClock();
    return changed;
}

bool PlannerHooks::takeFocusBreak()
{
    // Without a session the comparison is unequal as well, so a break can follow only a finished
    // one.
    if (focusSession != DeskFocus::finished())
        return false;
    // The stretch starts before the session is cleared and the scene is sent, so the scene already
    // knows of the break. A hidden or busy cat skips the stretch, but the session still ends.
    if (desk.visibility->showingPet() &&
        desk.walker->isFree(CatHoldSets::plannerShows | CatHoldSets::plannerPlays))
        breakMotion = desk.walker->playAction(QStringLiteral("stretch"));
    setFocus(std::nullopt);
    workSession.setTitle({});
    setFocusPose(false);
    updateFocusClock();
    return true;
}

// Ends the session in any state and without a stretch; calling it with no session still resets the
// title and the pose.
void PlannerHooks::endFocus()
{
    setFocus(std::nullopt);
    workSession.setTitle({});
    setFocusPose(false);
    updateFocusClock();
}

// Callers set the session first, because the scene sent here is read from it. Turning the pose off
// also puts off the cat's idle routine, schedules a walk again and announces the end.
void PlannerHooks::setFocusPose(bool on)
{
    syncWorkScene();
    for (const auto& [id, companion] : desk.roster->orderedCompanions())
        companion->setFocusRest(on);
    if (on)
        return;
    desk.routine->deferRoutine(desk.cat->id());
    desk.walker->scheduleWalk(true);
    emit focusEnded();
}

// Finishes a session whose time is up, then refreshes the scene and the status text. The methods
// that change the session call it at their end, so the text follows without waiting for a tick.
void PlannerHooks::updateFocusClock()
{
    const QDateTime now = desk.services.clock->now();
    const bool quietNow = quiet();
    if (focusSession && focusSession->isRunning() && focusSession->until() <= now) {
        // Leaving the running state here keeps the announcement and the chime to once per session.
        setFocus(DeskFocus::finished());
        PetPage& page = desk.cat->page();
        const bool shown = desk.visibility->showingPet();
        // Quiet suppresses the page's announcement, the peek and the chime, but the session is
        // finished all the same.
        if (page.isReady() && !quietNow && (shown || desk.corner->canRevealCorner())) {
            if (!shown)
                desk.corner->startCornerAnimation(DeskCatCorner::Motion::peek,
                                                  DeskCatCorner::Reason::focusFinished, std::nullopt,
                                                  std::nullopt);
            page.send(QStringLiteral("focusFinished"), QJsonValue::Null);
        }
        if (desk.records->preferences().focusChime && !quietNow)
            desk.activities.sounds->playSound(QStringLiteral("bell"), 0.32, false, 1.0, std::nullopt);
    }
    syncWorkScene();
    std::optional<double> countdownLeft;
    // The next countdown is looked up only when neither quiet nor a session is there. A deadline
    // at 1000 s seen at 940500 ms leaves 59.5 s.
    if (!quietNow && !focusSession)
        if (const auto timer = today_.store().nextTimer())
            countdownLeft = timer->deadline.secondsSince1970() - double(now.toMSecsSinceEpoch()) / 1000;
    // The label changes once a second: the desk prop's hint reads it between the clock's runs.
    focusLabel_ = focusSession ? focusSession->title(now) : QString();
    const QString text = DeskFocusRules::status(
        quietNow, focusSession ? std::optional(focusLabel_) : std::nullopt, countdownLeft, waterPending());
    // Listeners hear only of a text that differs from the last one.
    if (text == focusStatus)
        return;
    focusStatus = text;
    emit statusTextChanged();
}

// Returns whether the command took effect. The clock is refreshed after each command, even a
// refused one.
bool PlannerHooks::performWork(const DeskWorkCommand& command)
{
    const bool done = std::visit(
        Overloaded{
            [&](const DeskWorkCommand::Start& c) { return startFocus(c.minutes, c.title); },
            [&](const DeskWorkCommand::WaterResponse& c) { return respondToWater(c.confirmed); },
            [&](const DeskWorkCommand::ParkThought& c) {
                // parkThought() stores the text, so it stands last: without a running session
                // nothing is written.
                if (!focusSession || !focusSession->isRunning() || !today_.store().parkThought(c.text))
                    return false;
                if (desk.visibility->showingPet())
                    desk.cat->page().send(QStringLiteral("parkThought"), QJsonValue::Null);
                return true;
            },
            [&](const DeskWorkCommand::Pause&) { return toggleFocusPause(); },
            [&](const DeskWorkCommand::End&) {
                endFocus();
                return true;
            },
            [&](const DeskWorkCommand::TakeBreak&) { return takeFocusBreak(); },
            [&](const DeskWorkCommand::Extend&) { return startFocus(5, workSession.title()); },
            [&](const DeskWorkCommand::WaterSettings&) {
                today_.open(DeskPlanDraft::Destination::water, std::nullopt);
                return true;
            },
            [&](const DeskWorkCommand::OpenPlan&) {
                today_.open(DeskPlanDraft::Destination::tasks, std::nullopt);
                return true;
            },
            [&](const DeskWorkCommand::Stroke&) {
                desk.cat->actions()->stroke();
                return true;
            },
        },
        command.value);
    updateFocusClock();
    return done;
}

QString PlannerHooks::workScene() const
{
    return DeskFocusRules::scene(focusSession, breakMotion.has_value(), waterPending());
}

void PlannerHooks::syncWorkScene()
{
    const auto& water = today_.store().state().water;
    // The prop learns of the reminder before the page is checked, so the cue does not depend on a
    // ready page.
    prop.setWaterReminder(water && water->pendingSince ? std::optional(water->pendingSince->toDateTime())
                                                       : std::nullopt);
    PetPage& page = desk.cat->page();
    if (!page.isReady())
        return;
    const RenderedWork work{workScene(), DeskFocusRules::phase(focusSession),
                            DeskFocusRules::progress(workSession.elapsedFraction(desk.services.clock->now())),
                            workProps};
    // This method runs on every plan change and clock refresh; the comparison keeps identical
    // scenes from being sent again.
    if (renderedWork == work)
        return;
    renderedWork = work;
    // The progress is held in thousandths and sent as a fraction: 250 goes out as 0.25.
    page.send(QStringLiteral("work"), QJsonObject{{QStringLiteral("scene"), work.scene},
                                                  {QStringLiteral("phase"), work.phase},
                                                  {QStringLiteral("progress"), work.progress / 1000.0},
                                                  {QStringLiteral("showsProps"), work.showsProps}});
}

void PlannerHooks::updateWorkPropVisibility()
{
    // A prop is covered when the screen holding its centre is in full screen. The search stops at
    // the first screen that contains the point, and a screen numbered 0 never counts as covered.
    bool covered = false;
    if (const auto at = prop.location(); at && desk.services.screens) {
        for (const ScreenInfo& screen : desk.services.screens->screens()) {
            if (screen.frame.contains(*at)) {
                covered = screen.number != 0 && desk.visibility->fullScreenState().contains(screen.number);
                break;
            }
        }
    }
    const QString scene = workScene();
    const bool cup = prop.kind() == u"water";
    // The cup may appear without a visible cat if the cat can be brought out of its corner for it.
    const bool reveal = cup && scene == u"water" && workProps && desk.corner->canRevealCorner();
    bool visible = false;
    // Either the prop is the one the current scene asks for and props are switched on, or it is
    // the cup of a drinking motion in progress.
    if (!covered && desk.walker->isFree(CatHoldSets::plannerShows) &&
        (desk.visibility->showingPet() || reveal))
        visible = (prop.kind() == scene && workProps) || (cup && motion == DeskReminderMotion::drink);
    // Must come before the contact test below: supportsCat() answers false for a hidden prop, so
    // hiding the focus prop also ends the contact.
    prop.setVisible(visible);
    const Panel* panel = desk.cat->panel();
    if (prop.kind() != u"focus" || !panel)
        return;
    const bool contact = prop.supportsCat(panel->frame());
    // The page is told only when the contact changes.
    if (contact == onFocusMat)
        return;
    onFocusMat = contact;
    desk.cat->page().send(QStringLiteral("focusMatContact"), contact);
}

void PlannerHooks::toggleWorkProps()
{
    workProps = !workProps;
    emit workPropsShownChanged(workProps);
    if (desk.services.defaults)
        desk.services.defaults->set(QStringLiteral("hideWorkProps"), !workProps);
    // Drinking needs the cup, so hiding the props ends that motion; other reminder motions go on.
    if (!workProps && motion == DeskReminderMotion::drink)
        endReminderMotion(false, false);
    syncWorkScene();
    updateWorkPropVisibility();
}

bool PlannerHooks::startWaitingReminder()
{
    // A motion with no end time was accepted but waits for the cat to come out of its corner. Once
    // startReminderAnimation() sets the time, this answers false.
    if (!motion || motionUntil != 0)
        return false;
    startReminderAnimation(*motion);
    return true;
}

bool PlannerHooks::openThoughtFromMenu()
{
    // A thought can be parked only in a running session, and the request is refused while secure
    // input is on.
    if (!focusSession || !focusSession->isRunning() || secureInputEnabled(desk.services.secureInput))
        return false;
    // The center is asked for before the thought, so its focus page is requested by the time the
    // thought is.
    emit controlCenterRequested(desk.records->settings()->selected(), DeskCenterPage::focus);
    emit thoughtRequested();
    return true;
}

void PlannerHooks::openToday(const std::optional<QUuid>& noteRecipient)
{
    today_.open(DeskPlanDraft::Destination::tasks, noteRecipient);
}

void PlannerHooks::toggleTodayQuiet()
{
    today_.store().toggleQuiet();
}
bool PlannerHooks::canAnimateWater() const
{
    // Needs the props switched on, no other reminder motion, and a cat that is visible or can be
    // brought out.
    if (!workProps || motion || !(desk.visibility->showingPet() || desk.corner->canRevealCorner()))
        return false;
    return desk.walker->isFree(CatHoldSets::waterInvitation);
}

void PlannerHooks::inviteWater()
{
    if (canAnimateWater() && waterPending())
        playReminderMotion(DeskReminderMotion::drink, std::nullopt);
}

bool PlannerHooks::respondToWater(bool confirmed)
{
    // The plan decides first. If it does not accept the answer, no motion is touched and the
    // command counts as refused.
    if (!(confirmed ? today_.store().confirmWater() : today_.store().deferWater()))
        return false;
    endBreakMotion();
    if (motion == DeskReminderMotion::drink)
        endReminderMotion(true, false);
    // The cat reacts on its page only to a confirmation, and only when it is visible, free and
    // outside any focus session.
    if (confirmed && desk.visibility->showingPet() && !focusSession &&
        desk.walker->isFree(CatHoldSets::plannerPlays))
        desk.cat->page().send(QStringLiteral("waterConfirmed"), QJsonValue::Null);
    return true;
}

// Returns whether the motion was accepted, which can mean that it starts only later. Quiet, a cat
// kept off screen, or a cat that is not free refuses it before anything changes.
bool PlannerHooks::playReminderMotion(DeskReminderMotion played, const std::optional<QUuid>& cat)
{
    const Desk& d = desk;
    if (quiet() || d.visibility->keptOffScreen())
        return false;
    if (played == DeskReminderMotion::takeNote && focusSession)
        return false;
    // A note taken for a cat is taken by that cat: the main cat's is this motion without a cat named.
    if (played == DeskReminderMotion::takeNote && cat) {
        DeskCat* taker = d.roster->stack(*cat);
        return taker && taker->company()->takeNote();
    }
    if (!d.walker->isFree(CatHoldSets::reminderPlay))
        return false;
    CatHideOut& corner = *d.corner;
    // A note may also be taken from the corner unless the cat is hidden. Other motions do not need
    // a visible cat here, but the keyboard and toys must be free.
    if (played == DeskReminderMotion::takeNote) {
        if (!d.visibility->showingPet() && (!corner.isInCorner() || d.visibility->hidden()))
            return false;
    } else if (!d.walker->isFree(CatHold::keyboard | CatHold::toy)) {
        return false;
    }
    d.walker->stopWalk(false);
    d.walker->wake();
    // From here on holds() reports the reminder motion to those who ask.
    motion = played;
    if (!corner.isInCorner() || corner.revealsReminderCat()) {
        // While the cat is still entering, the motion is only noted down; startWaitingReminder()
        // can start it as long as no end time is set.
        if (corner.animation() && corner.animation()->motion == DeskCatCorner::Motion::enter)
            return true;
        if (d.visibility->hidden() && !corner.revealsReminderCat()) {
            // The flag marks a cat let out only for this reminder; endReminderMotion() looks at it
            // to send the cat back.
            corner.setRevealsReminderCat(true);
            d.visibility->updateVisibility();
        }
        startReminderAnimation(played);
        return true;
    }
    corner.setRevealsReminderCat(true);
    // The cat has to leave its corner first. Zero keeps endExpiredReminderMotion() from ending the
    // motion on the way and lets startWaitingReminder() begin it.
    motionUntil = 0;
    corner.startCornerAnimation(DeskCatCorner::Motion::enter, DeskCatCorner::Reason::reminder, std::nullopt,
                                std::nullopt);
    return true;
}

void PlannerHooks::startReminderAnimation(DeskReminderMotion played)
{
    if (played == DeskReminderMotion::takeNote)
        if (Panel* panel = desk.cat->panel())
            panel->orderFront();
    // Drinking in the corner lasts 12 seconds, so from an uptime of 500 it ends at 512; other
    // cases take the motion's own duration.
    const double lasts =
        desk.corner->isInCorner() && played == DeskReminderMotion::drink ? 12 : presentationDuration(played);
    motionUntil = desk.services.clock->uptime() + lasts;
    desk.cat->page().send(QStringLiteral("remind"), rawValue(played));
}

// `animateReturn` concerns the way back to the corner and `keepWaterBowl` is passed to the page.
// With no motion it still works for a cat that is out for a reminder, and otherwise it does
// nothing, so callers need not check.
void PlannerHooks::endReminderMotion(bool animateReturn, bool keepWaterBowl)
{
    CatHideOut& corner = *desk.corner;
    if (!motion && !corner.revealsReminderCat())
        return;
    // Both are cleared before the cat returns, so nothing asked on the way finds a motion still
    // running.
    motionUntil = 0;
    motion.reset();
    desk.cat->page().send(QStringLiteral("cancelReminder"), keepWaterBowl);
    if (corner.revealsReminderCat())
        corner.returnFromReminder(animateReturn);
}
