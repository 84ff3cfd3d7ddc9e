// The desktop loop: one repeating timer whose interval follows what is on the desktop, and the tick that
// advances the monitors, the corner, the ground and the pointer over the cats.
#include "app/hub/MewlinController.h"
#include "app/panel/PetInputView.h"
#include "app/model/geometry/ScreenPositions.h"
#include "platform/Clock.h"
#include "platform/qt/Panel.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"

#include <QJsonObject>
#include <QTimer>
#include <QWindow>

namespace {

constexpr double fastInterval = 1.0 / 30;
constexpr double hiddenInterval = 0.5;
// At rest: index 0 while a tablet sample is remembered, index 1 without one.
constexpr double restingInterval[2] = {fastInterval, 0.1};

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
    if (area.size() != 4 || !(area[2] > 0) || !(area[3] > 0))
        return false;
    const double dx = (local.x - area[0]) / area[2];
    const double dy = (local.y - area[1]) / area[3];
    return dx * dx + dy * dy <= 1;
}

bool windowShown(const QWindow* window) { return window && window->isVisible(); }

}  // namespace

std::optional<double> MewlinController::desktopInterval() const
{
    if (desktopSuspended || terminated)
        return std::nullopt;
    if (capture.mode() || broadcast.url() || cornerAnimation || canRevealCorner())
        return fastInterval;
    for (const DeskCompanion* companion : companions) {
        if (companion->visible() || companion->canWatchCorner())
            return fastInterval;
    }
    if (!showingPet()) {
        const bool itemShown = std::any_of(pibbinCornerItems.cbegin(), pibbinCornerItems.cend(),
                                           [](const DeskPibbinCornerItem* item) { return item->isShown(); });
        if (!itemShown)
            return hiddenInterval;
    }
    if (!inputIdle)
        return fastInterval;
    if (interacting || statusMenuOpen || contextMenu || activeToy || activeKeyboard || patrol)
        return fastInterval;
    if (followsPullPointer || (input && input->isReturning()))
        return fastInterval;
    if (cursorGrip)
        return fastInterval;
    return restingInterval[lastTablet ? 0 : 1];
}

void MewlinController::refreshDesktopTimer()
{
    const std::optional<double> interval = desktopInterval();
    const int milliseconds = interval ? qRound(*interval * 1000) : 0;
    if (interval && timer && timer->interval() == milliseconds)
        return;
    if (timer) {
        // This may run inside the old timer's own tick.
        timer->stop();
        timer->deleteLater();
        timer = nullptr;
    }
    if (!interval)
        return;
    // Coarse timers may fire up to 5 % of the interval early or late, so the system can coalesce wake-ups.
    auto* next = new QTimer(this);
    next->setTimerType(Qt::CoarseTimer);
    next->setInterval(milliseconds);
    connect(next, &QTimer::timeout, this, &MewlinController::pollDesktop);
    next->start();
    timer = next;
}

double MewlinController::systemIdleSeconds() const
{
    return services.globalInput ? services.globalInput->secondsSinceLastInput() : 0;
}

int MewlinController::pressedMouseButtons() const
{
    return services.globalInput ? services.globalInput->pressedMouseButtons() : 0;
}

std::optional<ScreenInfo> MewlinController::screenNearPoint(Point point) const
{
    return ScreenPositions::screenNear(services.screens->screens(), point);
}

QList<std::pair<QUuid, DeskCompanion*>> MewlinController::orderedCompanions() const
{
    QList<std::pair<QUuid, DeskCompanion*>> ordered;
    if (companions.isEmpty())
        return ordered;
    for (const DeskCatProfile& cat : settings->cats()) {
        if (DeskCompanion* companion = companions.value(cat.id))
            ordered.append({cat.id, companion});
    }
    if (ordered.size() < companions.size()) {
        for (auto it = companions.cbegin(); it != companions.cend(); ++it) {
            if (std::none_of(ordered.cbegin(), ordered.cend(), [&](const auto& entry) { return entry.first == it.key(); }))
                ordered.append({it.key(), it.value()});
        }
    }
    return ordered;
}

QString MewlinController::cursorZone(Point local, const QList<QList<double>>& areas, double scale)
{
    if (areas.size() < 2 || areas[0].size() != 4 || areas[1].size() != 4)
        return zoneBody;
    const QList<double>& head = areas[0];
    const QList<double>& body = areas[1];
    if (inArea(local, head) || inArea(local, body))
        return zoneHead;
    if (local.y > head[1] + 0.77 * head[3] && std::abs(local.x - body[0]) < 108 * scale)
        return zoneAbove;
    if (std::abs(local.x - body[0]) >= 53 * scale)
        return zoneSide;
    return zoneBody;
}

bool MewlinController::cursorNear(Point local, const QString& zone, const QList<QList<double>>& areas, double scale)
{
    if ((zone != zoneSide && zone != zoneAbove) || areas.size() < 2 || areas[1].size() != 4)
        return false;
    const QList<double>& body = areas[1];
    const double dy = local.y - body[1];
    return std::abs(local.x - body[0]) <= 274 * scale && dy >= -110 * scale && dy <= 300 * scale;
}

void MewlinController::huntCursor(Point local, bool replaceable, const QString& zone)
{
    if (!replaceable && cursorGrip) {
        cursorGrip.reset();
        if (input)
            input->showCursorHeld(false);
        send(QStringLiteral("cancelCursorHunt"));
    }
    if (cursorGrip && input)
        input->showCursorHeld(true);
    if (cursorHuntSample && cursorHuntSample->replaceable == replaceable && cursorHuntSample->zone == zone &&
        distance(cursorHuntSample->point, local) < 0.75)
        return;
    cursorHuntSample = CursorHuntSample{local, replaceable, zone};

    const Rect frame = panel ? panel->frame() : Rect();
    double anchor = 0;
    if (!cursorJumpFrame && (zone == zoneAbove || zone == zoneSide)) {
        if (const auto screen = screenNearPoint(frame.center())) {
            const Rect bounds = cursorJumpBounds(frame, screen->visibleFrame);
            if (bounds.width() > frame.width())
                anchor = (frame.minX() - bounds.minX()) / (bounds.width() - frame.width());
        }
    }
    send(QStringLiteral("cursorHuntPoint"), QJsonObject{{"x", local.x},
                                                        {"y", frame.height() - local.y},
                                                        {"replaceable", replaceable},
                                                        {"scale", preferences.scaleFactor()},
                                                        {"zone", zone},
                                                        {"viewportAnchorX", anchor}});
}

void MewlinController::pollDesktop()
{
    const double now = uptime();

    // Full screen, at most once a second.
    if (preferences.hideInFullScreen && now - lastFullScreenCheck >= DeskFullScreen::pollInterval)
        updateFullScreenVisibility();

    // An expired reminder motion ends, except a drink waiting in the corner while the center is open.
    if (reminderMotionUntil != 0 && reminderMotionUntil <= now) {
        const bool waits = corner && reminderMotion == DeskReminderMotion::drink && windowShown(controlWindow.window());
        if (!waits)
            endReminderMotion(true, false);
    }

    const Point mouse = services.screens->pointerLocation();
    // The buttons are asked of the platform once per tick, and only when a step needs them.
    std::optional<int> heldButtons;
    const auto buttons = [&] {
        if (!heldButtons)
            heldButtons = pressedMouseButtons();
        return *heldButtons;
    };

    // The cursor grip lets go when it expires, a button is pressed or the pointer moves away.
    if (cursorGrip) {
        const bool keep = now < cursorGrip->expiresAt && buttons() == 0 &&
                          distance(mouse, cursorGrip->point) < 105 * preferences.scaleFactor();
        if (!keep)
            releaseCursorCatch(true);
    }

    updateWorkPropVisibility();
    codexActivity.poll(now, [self = QPointer<MewlinController>(this)](const QList<DeskAgentNotice>&) {
        if (self)
            self->updateAgentNotices();
    });
    if (agentInbox.poll(now, [this](const DeskAgentEvent& event) { codexActivity.receive(event); }))
        updateAgentNotices();
    showAgentReminder();

    const auto panelFrame = [this] { return panel ? panel->frame() : Rect(); };

    // The pointer's direction for the streaming source.
    if (broadcast.url()) {
        const auto screen = screenNearPoint(mouse);
        const Rect frame = screen ? screen->frame : panelFrame();
        broadcast.sample(DeskTabletSample::direction(mouse, frame), DeskKeyMonitor::secureInputEnabled(),
                         today.plan.state().quiet);
    }

    // The tablet pen.
    const std::optional<DeskTabletSample> tabletSample = tablet.current(now);
    const bool penNear = tabletSample.has_value();
    if (tabletSample || lastTablet || capture.mode()) {
        std::optional<DeskTabletSample> sample = tabletSample;
        const bool secure = DeskKeyMonitor::secureInputEnabled();
        if (secure) {
            tablet.reset();
            sample.reset();
        }
        const auto screen = screenNearPoint(sample ? sample->position : mouse);
        const Rect frame = screen ? screen->frame : panelFrame();
        if (capture.mode())
            capture.update(mouse, sample, frame, secure);
        if (showingPet() && ready && !vocabularyFrame && sample) {
            if (!(lastTablet == sample && lastTabletDisplay == frame)) {
                send(QStringLiteral("tablet"), sample->payload(frame));
                lastTablet = sample;
                lastTabletDisplay = frame;
            }
            if (sample->pressure > 0) {
                lastInteractionAt = now;
                if (sleepStage != SleepStage::awake())
                    setSleeping(false, false);
            }
        } else if (lastTablet) {
            send(QStringLiteral("tablet"));
            lastTablet.reset();
            lastTabletDisplay = frame;
        }
    }

    // The corner: which cat answers the pointer's approach on the pointer's display.
    const bool cornerAllowed = !statusMenuOpen && !contextMenu && !focus && !vocabularyFrame;
    const QList<std::pair<QUuid, DeskCompanion*>> others = orderedCompanions();
    bool mainOwnsApproach = false;
    std::optional<QUuid> approachOwner;
    const bool reveal = canRevealCorner();
    if (reveal || std::any_of(others.cbegin(), others.cend(), [](const auto& c) { return c.second->canWatchCorner(); })) {
        if (const auto under = ScreenPositions::screenUnder(services.screens->screens(), mouse)) {
            const auto panelScreen = panel ? screenNearPoint(panelFrame().center()) : std::nullopt;
            if (reveal && !revealReminderCat && ready && panelScreen && panelScreen->number == under->number) {
                mainOwnsApproach = true;
            } else {
                for (const auto& [id, companion] : others) {
                    const auto screen = companion->canWatchCorner() ? companion->screen() : std::nullopt;
                    if (screen && screen->number == under->number) {
                        approachOwner = id;
                        break;
                    }
                }
            }
        }
    }
    pollCorner(now, mouse, cornerAllowed, mainOwnsApproach);
    for (const auto& [id, companion] : others)
        companion->pollCorner(now, mouse, cornerAllowed, approachOwner == id);

    updateGround();
    keepContextMenuClear();

    // Once a second.
    const double elapsed = now - lastRoutineCheck;
    const bool routineTick = elapsed >= 1;
    if (routineTick) {
        lastRoutineCheck = now;
        updateFocusClock();
        updateBondVisits(now);
    }
    updatePibbinCorner(mouse, now, routineTick);

    const Rect frame = panelFrame();
    const Point local = mouse - frame.origin;

    // Study mode: only the study rectangles take the mouse.
    if (vocabularyFrame) {
        resetCursorHunt();
        if (studyBounds && panel && buttons() == 0) {
            const bool inside = std::any_of(studyBounds->cbegin(), studyBounds->cend(),
                                            [&](const Rect& r) { return r.insetBy(-3, -3).contains(local); });
            if (panel->ignoresMouseEvents() != !inside)
                panel->setIgnoresMouseEvents(!inside);
        }
        refreshDesktopTimer();
        return;
    }

    // The pointer over the cats.
    const std::optional<Rect> menuFrame = contextMenuFrame();
    const bool overBlocker = controlWindow.blocksPetInput(mouse) || (menuFrame && menuFrame->contains(mouse));
    const bool onReminder = agentReminder.contains(local);

    QList<std::pair<QUuid, DeskCompanion*>> candidates;
    for (const auto& entry : others) {
        if (entry.second->dragging || (!clickThrough && !overBlocker && entry.second->hit(mouse)))
            candidates.append(entry);
    }
    DeskCompanion* target = nullptr;
    if (!candidates.isEmpty()) {
        const auto dragged = std::find_if(candidates.cbegin(), candidates.cend(),
                                          [](const auto& c) { return c.second->dragging; });
        if (dragged != candidates.cend()) {
            target = dragged->second;
        } else if (!interacting) {
            const bool overPet = panel && frame.contains(mouse) &&
                                 ((showingCornerPeek() && inAreas(local, hitAreas)) ||
                                  (showingPet() && (inAreas(local, hitAreas) || inAreas(local, toyAreas) ||
                                                    inAreas(local, hatAreas))));
            // Our windows from front to back: the first that takes the pointer wins.
            const QList<Panel*> order = Panel::stackingOrder();
            bool found = false;
            for (auto it = order.crbegin(); it != order.crend() && !found; ++it) {
                if (overPet && *it == panel.data()) {
                    found = true;
                    break;
                }
                for (const auto& [id, companion] : candidates) {
                    if (companion->panel() == *it) {
                        target = companion;
                        found = true;
                        break;
                    }
                }
            }
            if (!found)
                target = candidates.first().second;
        }
    }
    for (const auto& [id, companion] : others)
        companion->pointer(mouse, now, companion == target);

    const bool onPetArea = showingPet() && (inAreas(local, hitAreas) || inAreas(local, hatAreas) ||
                                            (activeToy && inAreas(local, toyAreas)) ||
                                            (keyboardArea && keyboardArea->contains(local)));

    // The desk prop.
    const bool sameScene = workProp.kind() == workScene();
    const bool propFree = sameScene && !interacting && !clickThrough && !statusMenuOpen && !contextMenu;
    std::optional<QString> hint;
    if (workProp.canDrag())
        hint = QStringLiteral("轻点选择喝水操作，拖动可移动");
    else if (focus)
        hint = focus->title(services.clock->now());
    workProp.pointer(mouse, propFree && !overBlocker && !onReminder && !target && !onPetArea,
                     propFree && !overBlocker, hint);

    if (routineTick)
        pollRoutine(now, mouse, overBlocker || onReminder || target || penNear);
    if ((contextMenu || windowShown(controlWindow.window())) && now - lastTypingReadout >= 1)
        updateTypingReadout(now);

    // Peeking out of the corner: only the cat's own areas take the mouse.
    if (showingCornerPeek()) {
        resetCursorHunt();
        if (panel) {
            const bool take = interacting || (!clickThrough && !overBlocker && !target && frame.contains(mouse) &&
                                              inAreas(local, hitAreas));
            if (panel->ignoresMouseEvents() != !take)
                panel->setIgnoresMouseEvents(!take);
        }
        refreshDesktopTimer();
        return;
    }
    if (!showingPet() || !ready || cornerAnimation || !panel) {
        resetCursorHunt();
        refreshDesktopTimer();
        return;
    }

    // The cat is shown and answers the pointer.
    if (followsPullPointer && !interacting)
        send(QStringLiteral("pullPointer"), QJsonObject{{"x", local.x}, {"y", local.y}});
    if (updateKeyboardPrivacy(now) || (followKeyboard && now - lastKeyboardPermissionCheck >= 1.15))
        refreshKeyboardMonitor();

    // Click-through: the panel takes the mouse over the cat's own areas (when no companion is on top) and
    // over the reminder card, always during a press or drag, never with click-through on.
    const bool ignore = clickThrough || (!interacting && (overBlocker || !((onPetArea && !target) || onReminder)));
    if (panel->ignoresMouseEvents() != ignore)
        panel->setIgnoresMouseEvents(ignore);

    const double scale = preferences.scaleFactor();
    const QString zone = cursorZone(local, hitAreas, scale);

    // The cursor hunt.
    if (penNear || overBlocker || onReminder || target || now < reminderMotionUntil || !canHuntSystemCursor()) {
        resetCursorHunt();
    } else {
        const bool inside = Rect(0, 0, frame.width(), frame.height()).contains(local);
        const bool near = cursorNear(local, zone, hitAreas, scale);
        if (inside && (nearPet(local) || near))
            huntCursor(local, !panel->ignoresMouseEvents(), zone);
        else if (!inside && near)
            huntCursor(local, false, zone);
        else
            resetCursorHunt();
    }

    if (reminderMotionUntil > now) {
        refreshDesktopTimer();
        return;
    }

    // Pointer play.
    if (penNear) {
        if (cursorToyPoint) {
            cursorToyPoint.reset();
            send(QStringLiteral("cursorToy"));
        }
        if (strokeInput.reset())
            send(QStringLiteral("stroke"));
    } else {
        const bool canTouch = buttons() == 0 || (buttons() == 1 && input && input->isPressingPet());
        updatePointerPlay(local, mouse, now, canTouch, zone == zoneHead);
    }

    // The mouse hunt and the desktop-activity report.
    const bool mayHunt = sleepStage == SleepStage::awake() && !interacting && !statusMenuOpen && !contextMenu &&
                         !activeToy && !(focus && focus->isActive()) && !keyboardPrivacy && buttons() == 0 &&
                         !penNear && !patrol && zone != zoneHead;
    bool hunting = false;
    bool report = false;
    if (mayHunt) {
        hunting = mouseHunt.update(mouse, now);
        report = hunting != pointerHunting || now - lastInputReport >= (hunting ? 0.05 : 0.1);
    } else {
        mouseHunt = DeskMouseHunt();
        report = pointerHunting || now - lastInputReport >= 0.1;
    }
    if (report) {
        lastInputReport = now;
        updateDesktopActivity(now, mouse, systemIdleSeconds(), hunting);
    }
    refreshDesktopTimer();
}
