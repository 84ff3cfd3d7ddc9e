// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop loop: one repeating timer whose interval follows what is on the desktop, and the tick that
// advances the monitors, the corner, the ground and the pointer over the cats.
#include "app/loop/DesktopLoop.h"

#include "activities/CaptureStreaming.h"
#include "activities/CursorHunt.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/TabletPen.h"
#include "activities/ToyPlay.h"
#include "agents/AgentNotices.h"
#include "app/hub/CatRecordStore.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/MainPanel.h"
#include "app/maincat/Visibility.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatMenus.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/MainCatState.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"
#include "society/DeskCompanion.h"
#include "society/IdleRoutine.h"
#include "society/PibbinCorner.h"

#include <QJsonObject>
#include <QTimer>

namespace {

constexpr double fastInterval = 1.0 / 30;
constexpr double hiddenInterval = 0.5;
// At rest: index 0 while a tablet sample is remembered, index 1 without one.
constexpr double restingInterval[2] = {fastInterval, 0.1};
// Resting or hidden with the pointer still this long, the timer keeps the once-a-second duties only.
constexpr double stillAfter = 1.0;
constexpr double stillInterval = 1.0;

const QString zoneHead = QStringLiteral("head");
const QString zoneAbove = QStringLiteral("above");
const QString zoneSide = QStringLiteral("side");
const QString zoneBody = QStringLiteral("body");

bool inAreas(Point local, const QList<QList<double>>& areas)
{
    return ScreenPositions::contains(local, areas, 0);
}

// One area [x, y, w, h] as ScreenPositions::contains reads it, without building a list.
bool inArea(Point local, const QList<double>& area)
{
    // Rejecting a width or height that is not above zero keeps the divisions below from dividing
    // by zero; a malformed area therefore contains no point.
    if (area.size() != 4 || !(area[2] > 0) || !(area[3] > 0))
        return false;
    const double dx = (local.x - area[0]) / area[2];
    const double dy = (local.y - area[1]) / area[3];
    // x and y are the centre and w and h the two radii of an ellipse whose edge counts as inside.
    // With the area [50, 40, 20, 10], the point (60, 45) gives 0.25 + 0.25 = 0.5 and is inside,
    // while (70, 50) gives 1 + 1 = 2 and is outside.
    return dx * dx + dy * dy <= 1;
}

} // namespace

// What one tick has learnt so far.
struct DesktopLoop::Tick {
    double now = 0;
    Point mouse;
    Rect frame;  // the main panel's
    Point local; // the pointer in the main panel
    std::optional<int> heldButtons;
    bool penNear = false;
    bool overBlocker = false;
    bool onReminder = false;
    bool onPetArea = false;
    DeskCompanion* target = nullptr;
    // Filled by pollCorners and read again by findPointerTarget, so both steps work on the same
    // companions in the same order.
    QList<std::pair<QUuid, DeskCompanion*>> others;
    // Empty until setClickThrough has run; the hunt, the pointer play and the activity report come
    // after it for that reason.
    QString zone;
    bool routineTick = false;
    // The buttons are asked of the platform once per tick, and only when a step needs them.
    std::function<int()> readButtons;
    int buttons()
    {
        // An empty value means not asked yet, so 0 (no button held) is remembered like any other
        // answer and every step of the tick sees the same buttons.
        if (!heldButtons)
            heldButtons = readButtons();
        return *heldButtons;
    }
};

DesktopLoop::DesktopLoop(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    // The areas made before the loop tell it what changed.
    connect(this->desk.main.visibility, &Visibility::hiding, this, &DesktopLoop::resetPointerHunt);
    // Goes to refreshRunningTimer and not refreshDesktopTimer, so a change of visibility can alter
    // the pace of a running loop but cannot start one.
    connect(this->desk.main.visibility, &Visibility::applied, this, &DesktopLoop::refreshRunningTimer);
    if (const DeskMoments* moments = this->desk.services.moments) {
        connect(moments, &DeskMoments::workspaceAsleep, this, &DesktopLoop::suspend);
        connect(moments, &DeskMoments::workspaceAwake, this, &DesktopLoop::resume);
        connect(moments, &DeskMoments::quitting, this, &DesktopLoop::stop);
    }
}

// Leaves `stopped` as it is: a wake-up after stop still gives no interval and so no timer.
void DesktopLoop::resume()
{
    suspended = false;
    setInputIdle(false);
}

// Picks the pace by the first case that matches, so the order is the rule: no timer while
// suspended or stopped, then what needs fast ticks even with the cat hidden, then the slow hidden
// pace, then what keeps a shown cat fast. A hidden cat with a companion that watches the desktop
// still gets 1/30 s, because that test comes before the hidden one.
std::optional<double> DesktopLoop::desktopInterval() const
{
    if (suspended || stopped)
        return std::nullopt;
    const MainCat& cat = *desk.main.mainCat;
    const DeskCat& pet = *desk.main.cat;
    if (desk.activities.streaming->isCapturing() || desk.activities.streaming->isBroadcasting() ||
        desk.main.corner->animation() || desk.main.corner->canRevealCorner())
        return fastInterval;
    if (desk.society.roster->watchesDesktop())
        return fastInterval;
    if (!desk.main.visibility->showingPet() && !desk.society.pibbinCorner->cornerItemShown())
        return hiddenInterval;
    // Until the activity report finds the input idle, a shown cat keeps the fast pace; the tests
    // below matter only after that.
    if (!inputIdle)
        return fastInterval;
    if (cat.isInteracting() || desk.menus().isOpen() || desk.activities.toys->activeToy() ||
        desk.activities.keyboard->activeKeyboard() || desk.main.state->patrol())
        return fastInterval;
    const PetInputView* input = desk.main.cat->input();
    if (pet.followsPullPointer() || (input && input->isReturning()))
        return fastInterval;
    if (desk.activities.cursorHunt->cursorGrip())
        return fastInterval;
    return restingInterval[desk.activities.tabletPen->remembersTablet() ? 0 : 1];
}

// Brings the timer in line with desktopInterval, and runs at the end of each tick as well as on
// changes from outside. Safe to call repeatedly: a timer with the right interval is left running.
void DesktopLoop::refreshDesktopTimer()
{
    std::optional<double> interval = desktopInterval();
    // restsStill is more than a question: it may install the activity monitor that ends the slow
    // pace. In the other branch that monitor is dropped, so it exists only while the slow pace is
    // wanted.
    if (interval && restsStill(*interval))
        interval = stillInterval;
    else
        stillWatch.reset();
    // QTimer takes whole milliseconds: 1/30 s becomes 33, 0.1 s becomes 100 and 0.5 s becomes 500.
    // Comparing the rounded numbers avoids replacing the timer over a fraction.
    const int milliseconds = interval ? qRound(*interval * 1000) : 0;
    // Restarting an unchanged timer would begin its wait anew, so frequent calls could keep
    // pushing the next tick back.
    if (interval && ticker && ticker->interval() == milliseconds)
        return;
    dropTimer();
    if (!interval)
        return;
    // Coarse timers may fire up to 5 % of the interval early or late, so the system can coalesce wake-ups.
    auto* next = new QTimer(this);
    next->setTimerType(Qt::CoarseTimer);
    next->setInterval(milliseconds);
    connect(next, &QTimer::timeout, this, &DesktopLoop::pollDesktop);
    next->start();
    ticker = next;
}

// For callers that only report a change; without a timer, nothing happens and the loop stays off.
void DesktopLoop::refreshRunningTimer()
{
    if (ticker)
        refreshDesktopTimer();
}

// Tells whether the timer may drop to the once-a-second pace. Only the resting 0.1 s and hidden
// 0.5 s intervals qualify, since the fast one is below 0.1. If the pointer last moved at 19.4 s,
// the answer at 20.0 s is no (0.6 s of stillness) and from 20.4 s on it can be yes. A held cursor
// or a reminder still in motion also forbids it.
bool DesktopLoop::restsStill(double interval)
{
    const double now = desk.services.clock->uptime();
    if (interval < restingInterval[1] || now - stillSince < stillAfter ||
        desk.activities.cursorHunt->cursorGrip() || desk.planner->reminderMotionUntil() > now)
        return false;
    if (stillWatch)
        return true;
    GlobalInput* input = desk.services.globalInput;
    // Without a source of input events nothing could end the slow pace early, so the normal
    // interval stays.
    if (!input)
        return false;
    // The monitor's callback may run when the loop is already gone, hence the guarded pointer. The
    // wake-up is queued because wakeFromStill destroys the very monitor that is calling.
    const QPointer<DesktopLoop> self(this);
    stillWatch = input->addActivityMonitor([self] {
        if (self && self->stillWatch)
            QMetaObject::invokeMethod(self, &DesktopLoop::wakeFromStill, Qt::QueuedConnection);
    });
    // If the platform gave no monitor, the answer is no and the loop keeps polling at its ordinary
    // interval.
    return bool(stillWatch);
}

// Input came: the rule's interval again, and a tick now.
void DesktopLoop::wakeFromStill()
{
    // Several events can queue a wake-up before the first one runs; the later ones find no monitor
    // and end here.
    if (!stillWatch)
        return;
    stillWatch.reset();
    // Restarting the stillness count makes restsStill refuse for the next second, so the refresh
    // at the end of the tick below returns to the ordinary interval even if the pointer has not
    // moved, as after a key press.
    stillSince = desk.services.clock->uptime();
    if (ticker)
        pollDesktop();
}

void DesktopLoop::stop()
{
    // Set before the timer is dropped and not cleared by resume, so any later refresh finds no
    // interval and makes no new timer.
    stopped = true;
    dropTimer();
}

void DesktopLoop::dropTimer()
{
    if (ticker) {
        // This may run inside the old timer's own tick.
        ticker->stop();
        // Deletion is put off to the event loop, because destroying a timer while its timeout
        // signal is being delivered would pull the sender away from under the call.
        ticker->deleteLater();
        ticker = nullptr;
    }
}

double DesktopLoop::systemIdleSeconds() const
{
    GlobalInput* input = desk.services.globalInput;
    // Without global input the answer is 0, as if input had just come, so the cat is not taken for
    // idle on missing data.
    return input ? input->secondsSinceLastInput() : 0;
}

int DesktopLoop::pressedMouseButtons() const
{
    GlobalInput* input = desk.services.globalInput;
    return input ? input->pressedMouseButtons() : 0;
}

// Sorts the pointer by the first two areas, head and body, in a fixed order of tests. With scale
// 1, head [0, 60, 50, 40] and body [0, 0, 60, 50], the point (80, 100) is outside both, higher
// than 60 + 0.77 * 40 = 90.8 and within 108 sideways, so it is "above". The point (80, 10) is too
// low for that and at least 53 from the body's centre, so it is "side".
QString DesktopLoop::cursorZone(Point local, const QList<QList<double>>& areas, double scale)
{
    if (areas.size() < 2 || areas[0].size() != 4 || areas[1].size() != 4)
        return zoneBody;
    const QList<double>& head = areas[0];
    const QList<double>& body = areas[1];
    // A pointer on the body ellipse is also reported as "head"; the "body" result is left for the
    // space close by that fits no other case, and for missing or malformed areas.
    if (inArea(local, head) || inArea(local, body))
        return zoneHead;
    if (local.y > head[1] + 0.77 * head[3] && std::abs(local.x - body[0]) < 108 * scale)
        return zoneAbove;
    if (std::abs(local.x - body[0]) >= 53 * scale)
        return zoneSide;
    return zoneBody;
}

// Expects the zone that cursorZone gave for the same point, areas and scale, and accepts only
// "side" and "above", so a pointer on the cat itself is not near. The box is measured from the
// body's centre: at scale 0.5 it reaches 137 to either side, 55 down and 150 up.
bool DesktopLoop::cursorNear(Point local, const QString& zone, const QList<QList<double>>& areas,
                             double scale)
{
    if (areas.size() < 2 || areas[1].size() != 4)
        return false;
    const QList<double>& body = areas[1];
    const double dy = local.y - body[1];
    return std::abs(local.x - body[0]) <= 274 * scale && dy >= -110 * scale && dy <= 300 * scale &&
           (zone == zoneSide || zone == zoneAbove);
}

bool DesktopLoop::isPointerHunting() const
{
    return desk.main.state->huntsPointer();
}

void DesktopLoop::setPointerHunting(bool hunting)
{
    desk.main.state->setHuntsPointer(hunting);
}

void DesktopLoop::resetPointerHunt()
{
    // The tracker and the flag are cleared together; with only one reset, the next report would
    // compare a new hunt with the old state.
    mouseHunt = DeskMouseHunt();
    setPointerHunting(false);
}

// One tick, in an order the steps depend on. Work that goes on even when the cat is hidden comes
// first; then study mode, the corner peek and a moving reminder can each cut short the pointer
// steps. The interval is chosen last, from the state the tick has left behind.
void DesktopLoop::pollDesktop()
{
    Tick tick;
    tick.now = desk.services.clock->uptime();
    tick.readButtons = [this] { return pressedMouseButtons(); };

    desk.main.visibility->pollFullScreen(tick.now);
    desk.planner->endExpiredReminderMotion(tick.now, desk.menus().controlWindowShown());
    tick.mouse = desk.services.screens->pointerLocation();
    // The first tick has no earlier position and counts as a movement, so the loop cannot go to
    // the slow pace straight after its start.
    if (!tickMouse || *tickMouse != tick.mouse)
        stillSince = tick.now;
    tickMouse = tick.mouse;
    releaseExpiredGrip(tick);
    desk.planner->updateWorkPropVisibility();
    desk.agents->poll(tick.now);
    desk.activities.streaming->sampleBroadcast(tick.mouse);
    tick.penNear = desk.activities.tabletPen->pollTablet(tick.now, tick.mouse);
    pollCorners(tick);
    desk.ground->updateGround();
    emit groundUpdated();

    // Once a second.
    tick.routineTick = tick.now - lastRoutineCheck >= 1;
    if (tick.routineTick) {
        // Set to the present and not advanced by one second, so a long pause leads to one round of
        // these duties and not to a burst of missed ones.
        lastRoutineCheck = tick.now;
        desk.planner->updateFocusClock();
        desk.society.bonds->updateBondVisits(tick.now);
    }
    desk.society.pibbinCorner->updatePibbinCorner(tick.mouse, tick.now, tick.routineTick);

    const Panel* panel = desk.main.cat->panel();
    // Without a panel the frame is a default Rect; the steps that need a real panel check for it
    // themselves.
    tick.frame = panel ? panel->frame() : Rect();
    tick.local = tick.mouse - tick.frame.origin;
    if (pollStudy(tick)) {
        // Must precede the desk prop and the routine, which both ask whether a blocker, the
        // reminder or a companion already has the pointer.
        findPointerTarget(tick);
        pollDeskProp(tick);
        if (tick.routineTick)
            desk.society.routine->pollRoutine(
                tick.now, tick.mouse, tick.overBlocker || tick.onReminder || tick.target || tick.penNear);
        if (desk.menus().showsTypingReadout())
            desk.activities.keyboard->pollTypingReadout(tick.now);
        if (pollCornerPeek(tick)) {
            setClickThrough(tick);
            pollCursorHunt(tick);
            // While the reminder's motion runs, play and reports pause; pollCursorHunt still runs
            // above so that it can let its hunt go.
            if (desk.planner->reminderMotionUntil() <= tick.now) {
                pollPointerPlay(tick);
                reportActivity(tick);
            }
        }
    }
    // Reached on the shortened paths too, so hiding, study mode or a peek still changes the pace.
    // It may replace the timer whose timeout is running this tick.
    refreshDesktopTimer();
}

// The cursor grip lets go when it expires, a button is pressed or the pointer moves away.
void DesktopLoop::releaseExpiredGrip(Tick& tick)
{
    const auto& grip = desk.activities.cursorHunt->cursorGrip();
    if (!grip)
        return;
    // The buttons are asked only while the grip has not expired. The radius follows the cat's
    // size: at scale 0.8 the pointer may stray less than 84 from the gripped point.
    const bool keep = tick.now < grip->expiresAt && tick.buttons() == 0 &&
                      distance(tick.mouse, grip->point) < 105 * desk.records->preferences().scaleFactor();
    if (!keep)
        desk.activities.cursorHunt->releaseCursorCatch(true);
}

// The corner: which cat answers the pointer's approach on the pointer's display.
void DesktopLoop::pollCorners(Tick& tick)
{
    const bool allowed =
        !desk.menus().isOpen() && !desk.planner->focus() && !desk.activities.study->vocabularyFrame();
    tick.others = desk.society.roster->orderedCompanions();
    bool mainOwnsApproach = false;
    std::optional<QUuid> approachOwner;
    CornerHideOut& corner = *desk.main.corner;
    // Read once before any corner is polled, so that the choice of owner rests on one state even
    // if polling changes it.
    const bool reveal = corner.canRevealCorner();
    const bool companionWatches = std::any_of(tick.others.cbegin(), tick.others.cend(),
                                              [](const auto& c) { return c.second->canWatchCorner(); });
    if (reveal || companionWatches) {
        if (const auto under = ScreenPositions::screenUnder(desk.services.screens->screens(), tick.mouse)) {
            const Panel* panel = desk.main.cat->panel();
            const auto panelScreen =
                panel ? desk.main.panel->screenNearPoint(panel->frame().center()) : std::nullopt;
            // The main cat comes first when it can reveal itself and its panel is on the pointer's
            // display. Otherwise the first watching companion on that display, in roster order,
            // gets the approach, so at most one cat answers.
            if (reveal && !corner.revealsReminderCat() && desk.main.cat->page().isReady() && panelScreen &&
                panelScreen->number == under->number) {
                mainOwnsApproach = true;
            } else {
                for (const auto& [id, companion] : tick.others) {
                    const auto screen = companion->canWatchCorner() ? companion->screen() : std::nullopt;
                    if (screen && screen->number == under->number) {
                        approachOwner = id;
                        break;
                    }
                }
            }
        }
    }
    // Each cat is polled whether or not it owns the approach, since a cat also has to learn that
    // the pointer is no longer its own. With no owner chosen, the empty id equals none of the
    // companions' ids.
    corner.pollCorner(tick.now, tick.mouse, allowed, mainOwnsApproach);
    for (const auto& [id, companion] : tick.others)
        companion->pollCorner(tick.now, tick.mouse, allowed, approachOwner == id);
}

// Study mode: only the study rectangles take the mouse. False ends the tick.
bool DesktopLoop::pollStudy(Tick& tick)
{
    const StudyMode& study = *desk.activities.study;
    if (!study.vocabularyFrame())
        return true;
    // Study mode ends the tick before the steps that would otherwise end a hunt or renew the
    // resting areas, so both are cleared here.
    desk.activities.cursorHunt->resetCursorHunt();
    Panel* panel = desk.main.cat->panel();
    if (panel)
        panel->setRestingInput({});
    // With a button held the panel's mouse setting is left alone, so a drag that leaves a
    // rectangle is not cut off halfway.
    if (study.studyBounds() && panel && tick.buttons() == 0) {
        const QList<Rect>& bounds = *study.studyBounds();
        const bool inside = std::any_of(bounds.cbegin(), bounds.cend(), [&](const Rect& r) {
            // Each rectangle grows by 3 on every side: one from 10 to 50 also accepts a pointer at
            // 8 or 52.
            return r.insetBy(-3, -3).contains(tick.local);
        });
        if (panel->ignoresMouseEvents() != !inside)
            panel->setIgnoresMouseEvents(!inside);
    }
    return false;
}

// The pointer over the cats: which companion takes it, if any.
void DesktopLoop::findPointerTarget(Tick& tick)
{
    tick.overBlocker = desk.menus().takesPointer(tick.mouse);
    tick.onReminder = desk.agents->reminderContains(tick.local);

    const MainCat& cat = *desk.main.mainCat;
    const DeskCat& pet = *desk.main.cat;
    const bool clickThrough = cat.switches().clickThrough();
    QList<std::pair<QUuid, DeskCompanion*>> candidates;
    for (const auto& entry : std::as_const(tick.others)) {
        // A companion being dragged stays a candidate even with click-through on, over a blocker
        // or with the pointer outside its shape, so a fast drag does not lose it.
        if (entry.second->isDragging() ||
            (!clickThrough && !tick.overBlocker && entry.second->hit(tick.mouse)))
            candidates.append(entry);
    }
    if (!candidates.isEmpty()) {
        const auto dragged = std::find_if(candidates.cbegin(), candidates.cend(),
                                          [](const auto& c) { return c.second->isDragging(); });
        // A drag outranks the window order; failing that, companions get the pointer only while
        // the main cat is not being handled.
        if (dragged != candidates.cend()) {
            tick.target = dragged->second;
        } else if (!cat.isInteracting()) {
            const Panel* panel = desk.main.cat->panel();
            const bool shown = desk.main.visibility->showingPet();
            const bool overPet =
                panel && tick.frame.contains(tick.mouse) &&
                ((desk.main.corner->showingCornerPeek() && inAreas(tick.local, pet.hitAreas())) ||
                 (shown && (inAreas(tick.local, pet.hitAreas()) || inAreas(tick.local, pet.toyAreas()) ||
                            inAreas(tick.local, pet.hatAreas()))));
            // Our windows from front to back: the first that takes the pointer wins.
            const QList<Panel*> order = Panel::stackingOrder();
            bool found = false;
            // The list is walked from its end, which is the front. If the main cat's panel comes
            // up first with the pointer on the cat, the search ends with no target and the pointer
            // is the main cat's.
            for (auto it = order.crbegin(); it != order.crend() && !found; ++it) {
                if (overPet && *it == panel) {
                    found = true;
                    break;
                }
                for (const auto& [id, companion] : candidates) {
                    if (companion->panel() == *it) {
                        tick.target = companion;
                        found = true;
                        break;
                    }
                }
            }
            // A candidate hit by the pointer but absent from the window order still gets it, the
            // first in roster order.
            if (!found)
                tick.target = candidates.first().second;
        }
    }
    // The companions that did not win are told as well, so the one that had the pointer on the
    // last tick can let it go.
    for (const auto& [id, companion] : std::as_const(tick.others))
        companion->pointer(tick.mouse, tick.now, companion == tick.target);

    // Stricter than the test against the companions above: toy areas count only with a toy in
    // play, and the keyboard's area is added.
    tick.onPetArea = desk.main.visibility->showingPet() &&
                     (inAreas(tick.local, pet.hitAreas()) || inAreas(tick.local, pet.hatAreas()) ||
                      (desk.activities.toys->activeToy() && inAreas(tick.local, pet.toyAreas())) ||
                      (cat.keyboardArea() && cat.keyboardArea()->contains(tick.local)));
}

// The desk prop takes the pointer where nothing else does.
void DesktopLoop::pollDeskProp(Tick& tick)
{
    PlannerHooks& planner = *desk.planner;
    DeskWorkProp& workProp = planner.workProp();
    const bool sameScene = workProp.kind() == planner.workScene();
    const bool propFree = sameScene && !desk.main.mainCat->isInteracting() &&
                          !desk.main.mainCat->switches().clickThrough() && !desk.menus().isOpen();
    std::optional<QString> hint;
    // The dragging hint wins over the focus label when both apply.
    if (workProp.canDrag())
        hint = QStringLiteral("轻点选择喝水操作，拖动可移动");
    else if (planner.focus())
        hint = planner.focusLabel();
    // The first condition demands that nothing else claims the pointer; the second asks only for a
    // free prop and no blocker, whatever cat or reminder lies underneath.
    workProp.pointer(tick.mouse,
                     propFree && !tick.overBlocker && !tick.onReminder && !tick.target && !tick.onPetArea,
                     propFree && !tick.overBlocker, hint);
}

// Peeking out of the corner, only the cat's own areas take the mouse; a hidden cat takes nothing. False
// ends the tick.
bool DesktopLoop::pollCornerPeek(Tick& tick)
{
    Panel* panel = desk.main.cat->panel();
    const MainCat& cat = *desk.main.mainCat;
    const DeskCat& pet = *desk.main.cat;
    if (desk.main.corner->showingCornerPeek()) {
        desk.activities.cursorHunt->resetCursorHunt();
        if (panel) {
            panel->setRestingInput({});
            // An interaction already begun keeps the mouse even when the pointer slips off the
            // cat; otherwise a press would end at the outline.
            const bool take = cat.isInteracting() ||
                              (!cat.switches().clickThrough() && !tick.overBlocker && !tick.target &&
                               tick.frame.contains(tick.mouse) && inAreas(tick.local, pet.hitAreas()));
            if (panel->ignoresMouseEvents() != !take)
                panel->setIgnoresMouseEvents(!take);
        }
        return false;
    }
    // Once this returns true the panel is known to exist; setClickThrough and pollCursorHunt use
    // it without a check of their own and must run only after it.
    if (!desk.main.visibility->showingPet() || !desk.main.cat->page().isReady() ||
        desk.main.corner->animation() || !panel) {
        desk.activities.cursorHunt->resetCursorHunt();
        if (panel)
            panel->setRestingInput({});
        return false;
    }
    return true;
}

// The cat is shown and answers the pointer. Click-through: the panel takes the mouse over the cat's own
// areas (when no companion is on top) and over the reminder card, always during a press or drag, never
// with click-through on; between ticks the cat's own areas take it.
void DesktopLoop::setClickThrough(Tick& tick)
{
    const MainCat& cat = *desk.main.mainCat;
    const DeskCat& pet = *desk.main.cat;
    if (pet.followsPullPointer() && !cat.isInteracting())
        desk.main.cat->page().send(QStringLiteral("pullPointer"),
                                   QJsonObject{{"x", tick.local.x}, {"y", tick.local.y}});
    desk.activities.keyboard->checkKeyboardPrivacy(tick.now);

    Panel* panel = desk.main.cat->panel();
    // With click-through off and the cat at rest, a pointer on the cat that is also on a companion
    // in front (a target is set) makes this true, so the click falls through to the companion.
    // Over the reminder card it stays false even then.
    const bool ignore = cat.switches().clickThrough() ||
                        (!cat.isInteracting() &&
                         (tick.overBlocker || !((tick.onPetArea && !tick.target) || tick.onReminder)));
    if (panel->ignoresMouseEvents() != ignore)
        panel->setIgnoresMouseEvents(ignore);
    // The cat itself takes a click that comes before the next tick (the pointer jumped onto it).
    panel->setRestingInput(cat.switches().clickThrough() ? QList<QList<double>>{}
                                                         : pet.hitAreas() + pet.hatAreas());
    tick.zone = cursorZone(tick.local, pet.hitAreas(), desk.records->preferences().scaleFactor());
}

void DesktopLoop::pollCursorHunt(Tick& tick)
{
    // Only a pointer near the cat is hunted; the gate is asked only then.
    const Panel* panel = desk.main.cat->panel();
    const double scale = desk.records->preferences().scaleFactor();
    const bool inside = Rect(0, 0, tick.frame.width(), tick.frame.height()).contains(tick.local);
    const bool near = cursorNear(tick.local, tick.zone, desk.main.cat->hitAreas(), scale);
    // Within the panel, being near a toy or the pet by the toys' own measure is enough as well;
    // outside it only the box of cursorNear counts.
    const bool hunted = inside ? near || desk.activities.toys->nearPet(tick.local) : near;
    if (!hunted || tick.penNear || tick.overBlocker || tick.onReminder || tick.target ||
        tick.now < desk.planner->reminderMotionUntil() ||
        !desk.activities.cursorHunt->canHuntSystemCursor()) {
        desk.activities.cursorHunt->resetCursorHunt();
        return;
    }
    // Relies on setClickThrough having run in this tick, since it reads the panel's mouse setting
    // as decided there.
    desk.activities.cursorHunt->huntCursor(tick.local, inside && !panel->ignoresMouseEvents(), tick.zone);
}

void DesktopLoop::pollPointerPlay(Tick& tick)
{
    if (tick.penNear) {
        desk.activities.toys->penNearby();
        return;
    }
    const PetInputView* input = desk.main.cat->input();
    // A held button normally rules out touching; the exception is a value of exactly 1 during a
    // press that began on the pet.
    const bool canTouch = tick.buttons() == 0 || (tick.buttons() == 1 && input && input->isPressingPet());
    desk.activities.toys->updatePointerPlay(tick.local, tick.mouse, tick.now, canTouch,
                                            tick.zone == zoneHead);
}

// The mouse hunt and the desktop-activity report.
void DesktopLoop::reportActivity(Tick& tick)
{
    const MainCat& cat = *desk.main.mainCat;
    const bool focusActive = desk.planner->focus() && desk.planner->focus()->isActive();
    const bool mayHunt = desk.main.state->nap().stage() == CatNap::Stage::awake() && !cat.isInteracting() &&
                         !desk.menus().isOpen() && !desk.activities.toys->activeToy() && !focusActive &&
                         !desk.activities.keyboard->keyboardPrivacy() && tick.buttons() == 0 &&
                         !tick.penNear && !desk.main.state->patrol() && tick.zone != zoneHead;
    bool hunting = false;
    bool report = false;
    if (mayHunt) {
        hunting = mouseHunt.update(tick.mouse, tick.now);
        // A change of state is reported at once, otherwise at most every 0.05 s in a hunt and
        // every 0.1 s outside it. With ticks 33 ms apart that means every second tick (66 ms) or
        // every fourth (132 ms, as three make only 99).
        report = hunting != isPointerHunting() || tick.now - lastReport >= (hunting ? 0.05 : 0.1);
    } else {
        // Movement gathered before the ban must not count once hunting is allowed again, so the
        // tracker starts afresh. A flag still set forces a report now, which passes on that the
        // hunt is over.
        mouseHunt = DeskMouseHunt();
        report = isPointerHunting() || tick.now - lastReport >= 0.1;
    }
    if (report) {
        lastReport = tick.now;
        MainCatState& state = *desk.main.state;
        // The report is worked out from the earlier state handed in, and its result is stored back
        // below, so each report builds on the last one. `lastMouse` is therefore the pointer at
        // the last report, not at the last tick, which `tickMouse` holds.
        const DeskActivityReport::Result r = DeskActivityReport::report(
            {lastMouse, inputIdle, state.huntsPointer(), state.lastInteractionAt()}, tick.now, tick.mouse,
            systemIdleSeconds(), hunting, state.isFree(CatHold::asleep));
        lastMouse = r.state.lastMousePosition;
        inputIdle = r.state.inputIdle;
        state.noteInteraction(r.state.lastInteractionAt);
        state.setHuntsPointer(r.state.pointerHunting);
        desk.activities.toys->showDesktopActivity(r, tick.mouse, hunting);
        // Input turned idle or active: the timer's interval is chosen again.
        if (r.refreshTimer)
            refreshDesktopTimer();
    }
}
