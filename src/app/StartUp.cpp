// Start-up: the launch, the reading of every stored switch and record, the
// callbacks of the long-lived objects, and the desktop's suspend and resume.
#include "app/MewlinController.h"
#include "society/DeskBondCoding.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Panel.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

namespace {

// Dates in stored records are seconds since 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDate = 978307200.0;

}  // namespace

// Puts two cats in one fixed order by comparing their ids as text, so the pair (a, b) and the pair
// (b, a) give the same key. Without this, one pair could hold two separate history records,
// depending on which cat was named first.
MewlinController::CatPair MewlinController::catPair(const QUuid& a, const QUuid& b)
{
    return a.toString() < b.toString() ? CatPair{a, b} : CatPair{b, a};
}

// Parses strictly: one malformed key, id or record makes the whole result nullopt, so a caller
// never gets a partly read table. An empty array is valid and gives an empty list. Whether the
// cats still exist, and whether a key holds exactly two of them, is left to the caller.
std::optional<QList<std::pair<QSet<QUuid>, MewlinController::CompanyHistory>>>
MewlinController::companyHistoryFromJson(const QJsonValue& value)
{
    // A flat array alternating a key (a set of cat ids) and its record.
    if (!value.isArray() || value.toArray().size() % 2 != 0)
        return std::nullopt;
    const QJsonArray a = value.toArray();
    QList<std::pair<QSet<QUuid>, CompanyHistory>> entries;
    // Steps by two, so a[i] is the key and a[i + 1] its record. The even size checked above keeps
    // a[i + 1] within the array.
    for (qsizetype i = 0; i < a.size(); i += 2) {
        if (!a[i].isArray() || !a[i + 1].isObject())
            return std::nullopt;
        // A set drops repeats, so a key that lists the same id twice ends up with one member.
        // startDesktop() later discards it because it wants exactly two.
        QSet<QUuid> ids;
        for (const QJsonValue& id : a[i].toArray()) {
            const auto uuid = id.isString() ? uuidFromString(id.toString()) : std::nullopt;
            if (!uuid)
                return std::nullopt;
            ids.insert(*uuid);
        }
        const QJsonObject record = a[i + 1].toObject();
        const QJsonValue last = record.value(QStringLiteral("last"));
        const QJsonValue rounds = record.value(QStringLiteral("rounds"));
        if (!last.isDouble() || !std::isfinite(last.toDouble()) || !rounds.isDouble() ||
            rounds.toDouble() != std::floor(rounds.toDouble()))
            return std::nullopt;
        CompanyHistory h;
        // Shifts the stored seconds to the Unix epoch and then to milliseconds. A stored 86400.5
        // becomes (86400.5 + 978307200) * 1000 = 978393600500, half a second past midnight UTC on
        // 2 January 2001.
        h.last = QDateTime::fromMSecsSinceEpoch(qint64((last.toDouble() + kReferenceDate) * 1000), QTimeZone::utc());
        h.rounds = qint64(rounds.toDouble());
        entries.append({ids, h});
    }
    return entries;
}

// Runs the launch as numbered steps: stored switches first, then stored records, then the
// callbacks, and last the timers. The order matters where a later step reads what an earlier one
// loaded, as the company history does with the cat list.
void MewlinController::startDesktop()
{
    // 1
    desktopStarted = true;
    lastInteractionAt = uptime();

    // 2
    automatic = defaults->boolValue(QStringLiteral("automatic")).value_or(true);
    if (const auto seconds = defaults->intValue(QStringLiteral("idleSleepSeconds"))) {
        // The raw value is compared with the stored number again because int() may narrow it. A
        // stored 4294967296 plus a valid raw value could shrink to that valid value, and the
        // second test refuses it. A refused number leaves idleSleep as it was.
        if (const auto sleep = fromRaw<DeskIdleSleep>(int(*seconds)); sleep && *seconds == rawValue(*sleep))
            idleSleep = *sleep;
    }
    muted = defaults->boolean(QStringLiteral("muted"));
    clickThrough = defaults->boolean(QStringLiteral("clickThrough"));
    // The stored key has the opposite sense of the field: a stored true for hiding gives
    // showsWorkProps false, and no stored value gives true. The control window gets the same
    // result on the next line.
    showsWorkProps = !defaults->boolValue(QStringLiteral("hideWorkProps")).value_or(false);
    controlWindow.showsWorkProps = showsWorkProps;

    // 3
    pibbinCornerSelection.clear();
    // Names that match no corner item are skipped one by one, so one unknown entry does not cost
    // the rest of the selection.
    for (const QString& raw : defaults->stringArray(QStringLiteral("pibbinCornerSelection")).value_or(QStringList{})) {
        if (const auto item = fromRaw<DeskCornerItem>(raw))
            pibbinCornerSelection.insert(*item);
    }

    // 4
    DeskLampSettings lamp;
    lamp.on = defaults->boolValue(QStringLiteral("pibbinCornerLampOn")).value_or(true);
    lamp.brightness = defaults->doubleValue(QStringLiteral("pibbinCornerLampBrightness")).value_or(85);
    lamp.temperature = defaults->doubleValue(QStringLiteral("pibbinCornerLampTemperature")).value_or(2700);
    // Each lamp value falls back on its own, so a stored brightness survives a missing
    // temperature. The three are normalized together before they are kept.
    pibbinCornerLamp = lamp.normalized();

    // 5, 6
    followKeyboard = defaults->boolean(QStringLiteral("followKeyboard"));
    followsTablet = defaults->boolValue(QStringLiteral("followTablet")).value_or(true);
    controlWindow.tabletFollowing = followsTablet;
    if (followsTablet)
        tablet.start();

    // 7, 8: on any failure the old value stays (and the stored bytes are kept).
    decodeStored(DeskPreferences::key, [this](const QJsonValue& v) {
        // The field is assigned only after a full decode, and the returned flag tells decodeStored
        // whether the value was usable.
        const auto decoded = DeskPreferences::fromJson(v);
        if (decoded)
            preferences = *decoded;
        return decoded.has_value();
    });
    decodeStored(DeskAppearance::key, [this](const QJsonValue& v) {
        const auto decoded = DeskAppearance::fromJson(v);
        if (decoded)
            appearance = *decoded;
        return decoded.has_value();
    });

    // 9, 10
    automaticVisits = defaults->boolValue(QStringLiteral("automaticCatVisits")).value_or(true);
    // The cats are loaded before the company history, which is filtered against settings->cats().
    // With the steps swapped, pairs could be dropped simply because their cats were not in the
    // list yet.
    loadCatProfiles();

    // 11: only pairs of cats that still exist.
    decodeStored(QStringLiteral("deskCatCompanyHistory"), [this](const QJsonValue& v) {
        const auto decoded = companyHistoryFromJson(v);
        if (!decoded)
            return false;
        QSet<QUuid> ids;
        for (const DeskCatProfile& cat : settings->cats())
            ids.insert(cat.id);
        // Cleared only once decoding has succeeded, so an unreadable record leaves the current
        // history alone.
        companyHistory.clear();
        for (const auto& [pair, record] : *decoded) {
            // contains() with a set asks whether every member is present. If A and B are known
            // cats and C was removed, {A, B} is kept while {A, C} is dropped.
            if (pair.size() == 2 && ids.contains(pair)) {
                // A QSet has no dependable order, so the two ids pass through catPair() to get the
                // key that later lookups can rebuild.
                const QList<QUuid> two = pair.values();
                companyHistory.insert(catPair(two[0], two[1]), record);
            }
        }
        return true;
    });

    // 12
    decodeStored(DeskBondCoding::storageKey, [this](const QJsonValue& v) {
        const auto decoded = DeskBondCoding::tableFromJson(v);
        if (decoded)
            bonds = *decoded;
        return decoded.has_value();
    });
    // Runs whether or not a table was decoded, so the settings model gets the same bonds this
    // controller holds.
    settings->setBonds(bonds);

    // 13 - 16
    refreshSettingsOptions();
    installKeyCallback();
    createMenus();
    createPanel();

    // 17, 18
    agentReminder.onOpen = [self = QPointer<MewlinController>(this)](const DeskAgentNotice& notice) {
        if (self)
            self->openAgentNotice(notice);
    };
    synchronizeCompanions();

    // 19
    bindSettingsModel();

    // 20
    installPlannerCallbacks();
    today.start(services.workspace);

    // 21
    registerObservers();

    // 22
    nextVisit = uptime() + services.random->uniform(DeskRoutine::firstVisitDelay.lower,
                                                    DeskRoutine::firstVisitDelay.upper);

    // 23
    if (services.globalInput) {
        // The callback holds a QPointer because a global click can arrive after the controller is
        // gone; it then does nothing.
        mouseClickMonitor = services.globalInput->addMouseDownMonitor(
            [self = QPointer<MewlinController>(this)](const GlobalMouseDown& event) {
                if (!self)
                    return;
                // Comes before the pen test, so a pen click also resets the cursor hunt even
                // though it plays no mouse click.
                self->resetCursorHunt();
                if (self->followsTablet && event.tabletPoint)
                    return;  // pen clicks are not mouse clicks
                // Button 0 stays 0 and any other button becomes 1, so buttons 1 and 2 are played
                // alike.
                self->playMouseClick(event.button == 0 ? 0 : 1, event.location, false);
            });
    }

    // 24, 25
    scheduleWalk(true);
    refreshDesktopTimer();
}

void MewlinController::installKeyCallback()
{
    // A key reaches the page only if keyboard following is on, a keyboard is active, the pet is
    // shown and ready, no vocabulary frame is up and keyboardPrivacy is off. A key stopped here is
    // not counted in the typing statistics either.
    keys.onKey = [self = QPointer<MewlinController>(this)](const QString& key) {
        if (!self)
            return;
        MewlinController& c = *self;
        if (c.vocabularyFrame || !c.followKeyboard || !c.activeKeyboard || !c.showingPet() || !c.ready ||
            c.keyboardPrivacy)
            return;
        c.send(QStringLiteral("key"), key);
        c.typingStats.record(c.uptime(), c.defaults);
        // The first accepted key moves the state from waiting to following; later keys find
        // another state and change nothing.
        if (c.keyboardFollowing == DeskKeyFollowState::waitingForKey)
            c.updateKeyboardFollow(DeskKeyFollowState::following);
    };
}

void MewlinController::installPlannerCallbacks()
{
    // Each planner callback copies this guarded pointer and tests it first, so a call after the
    // controller's destruction returns without touching it.
    const QPointer<MewlinController> self(this);
    today.onOpen = [self](std::optional<QUuid> cat) {
        if (self)
            self->openControlCenter(cat.value_or(self->settings->selected()), DeskCenterPage::tasks);
    };
    today.presentationAllowed = [self] { return self && !self->hiddenForFullScreen; };
    // Anything that already occupies the pet or the user blocks a timed presentation. With no
    // focus session it is then allowed; during one, the plan must have interruptFocus set to true,
    // and an unset value counts as false.
    today.timedPresentationAllowed = [self] {
        if (!self)
            return false;
        const MewlinController& c = *self;
        if (c.interacting || c.statusMenuOpen || c.contextMenu || c.vocabularyFrame || c.breakMotionToken)
            return false;
        if (!c.focus)
            return true;
        return c.today.plan.state().interruptFocus.value_or(false);
    };
    today.waterPresentationAllowed = [self] { return self && !self->focus && self->canAnimateWater(); };
    today.plan.onStateChange = [self] {
        if (self)
            self->syncWorkScene();
    };
    today.onWater = [self] {
        if (self)
            self->inviteWater();
    };
    today.onWaterResponse = [self](bool confirmed) {
        if (self)
            self->respondToWater(confirmed);
    };
    // Returns true only when the control center was opened for a thought. Without a running focus
    // session, or while secure input is on, it returns false and opens nothing.
    today.onThoughtShortcut = [self] {
        if (!self || !self->focus || !self->focus->isRunning() || DeskKeyMonitor::secureInputEnabled())
            return false;
        self->openControlCenter(self->settings->selected(), DeskCenterPage::focus);
        self->controlWindow.thoughtRequested = true;
        return true;
    };
    today.petFrame = [self]() -> std::optional<Rect> {
        if (!self || !self->showingPet() || self->vocabularyFrame || !self->panel)
            return std::nullopt;
        return self->panel->frame();
    };
    today.onAnimation = [self](DeskReminderMotion motion, std::optional<QUuid> cat) {
        return self && self->playReminderMotion(motion, cat);
    };
    today.onCountdown = [self] {
        if (!self)
            return;
        MewlinController& c = *self;
        if (!c.ready || c.vocabularyFrame || c.sleepStage != SleepStage::awake() || c.activeKeyboard || c.activeToy)
            return;
        // A hidden pet peeks from the corner if it can, and a visible one meows. If neither is
        // possible the callback returns before the sound, so no meow is heard without a cat to go
        // with it.
        if (c.canRevealCorner() && !c.showingPet()) {
            c.startCornerAnimation(DeskCatCorner::Motion::peek, DeskCatCorner::Reason::countdown, std::nullopt,
                                   std::nullopt);
        } else if (c.showingPet()) {
            c.send(QStringLiteral("action"), QStringLiteral("meow"));
        } else {
            return;
        }
        const auto voice = c.appearance.voice(std::nullopt);
        c.playSound(QStringLiteral("meow"), 0.25, false, voice.rate, voice.sample);
    };
    today.onSuppressAnimation = [self] {
        if (!self)
            return;
        // The token is dropped before syncWorkScene(), so the scene is worked out with the break
        // motion already over.
        if (self->breakMotionToken) {
            self->breakMotionToken.reset();
            self->syncWorkScene();
        }
        self->endReminderMotion(false, false);
    };
    today.onQuietChange = [self] {
        if (!self)
            return;
        self->refreshContextMenu();
        if (self->today.plan.state().quiet)
            self->closeVocabulary(false);
        self->updateVisibility();
        self->updateFocusClock();
    };
    today.onWorkspaceActivityChange = [self](bool active) {
        if (self)
            self->setWorkspaceActive(active);
    };
}

// The connections are kept in observers. Wake, session, clock, time zone and day changes lead to a
// wardrobe refresh, while a change of space or active application leads to a new full-screen
// check.
void MewlinController::registerObservers()
{
    Workspace* workspace = services.workspace;
    if (!workspace)
        return;
    for (auto signal : {&Workspace::didWake, &Workspace::screensDidWake, &Workspace::sessionDidBecomeActive,
                        &Workspace::clockDidChange, &Workspace::timeZoneDidChange, &Workspace::dayChanged})
        observers.append(connect(workspace, signal, this, &MewlinController::refreshWardrobes));
    for (auto signal : {&Workspace::activeSpaceDidChange, &Workspace::didActivateApplication})
        observers.append(connect(workspace, signal, this, &MewlinController::fullScreenEnvironmentChanged));
}

void MewlinController::setWorkspaceActive(bool active)
{
    // Set before anything else, so the calls below already run under the new state.
    desktopSuspended = !active;
    if (active) {
        inputIdle = false;
        updateFullScreenVisibility();
    } else {
        // On suspension the pen state is cleared here and a null is sent to the page, so the cat
        // does not keep the last pen position while the desktop is away.
        tablet.reset();
        lastTablet.reset();
        send(QStringLiteral("tablet"), QJsonValue::Null);
        capture.update(Point{}, std::nullopt, Rect{}, true);
        broadcast.sample(Point{0, 0}, true, today.plan.state().quiet);
    }
    // Both branches end here, so visibility, the corner and the desktop timer are worked out again
    // on suspend as well as on resume.
    updateVisibility();
    updatePibbinCorner(services.screens->pointerLocation(), uptime(), false);
    refreshDesktopTimer();
}

void MewlinController::scheduleWalk(bool first)
{
    // The first walk comes sooner than later ones. At an uptime of 100 the first falls between 116
    // and 124, while a later one would fall between 155 and 195.
    nextWalk = uptime() + (first ? services.random->uniform(16, 24) : services.random->uniform(55, 95));
}
