// Desk activities on the main cat. Sounds go to `DeskSounds`; the monitors, toys and pointer play arrive
// later and stand in as no-ops; the page messages and the desktop loop's steps are routed here already.
#include "activities/DeskActivities.h"

#include "activities/DeskSounds.h"
#include "activities/StudyMode.h"
#include "activities/model/DeskActivityReport.h"
#include "activities/model/DeskSoundRequest.h"
#include "app/bindings/Bindings.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/loop/DesktopLoop.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/maincat/Visibility.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"
#include "platform/qt/Panel.h"
#include "society/CatBonds.h"
#include "society/CatVisits.h"
#include "society/IdleRoutine.h"

using namespace BridgeFields;

namespace {

// Where the platform offers no audio: no player, so every sound stays silent.
class SilentPlayback final : public SoundPlayback {
public:
    std::unique_ptr<SoundPlayer> open(const QString&) override { return nullptr; }
};

} // namespace

// Connects the hub's signals first, then builds `sounds` last from a set of hooks. The hooks are
// lambdas that ask the hub for its parts when they run, not now, so each call sees the current
// state. The hub is also the QObject parent.
DeskActivities::DeskActivities(MewlinController& hub) : QObject(&hub), hub(hub)
{
    connect(&hub, &MewlinController::displaysChanged, this, &DeskActivities::resetCursorHunt);
    connect(&hub, &MewlinController::workspaceAsleep, this, &DeskActivities::sessionInactive);
    // `this` is the context object of the connection, so the lambda can no longer run once these
    // activities are destroyed.
    connect(&hub, &MewlinController::quitting, this, [this] {
        resetCursorHunt();
        stop();
    });
    // DeskSounds is given the playback by reference. A plain local would be gone when the
    // constructor returns; the static one lasts until the program ends.
    static SilentPlayback silent;
    DeskSounds::Hooks h;
    MewlinController* c = &hub;
    h.quiet = [c] { return c->planner().quiet(); };
    h.userVolume = [c] { return c->records().preferences().volume; };
    h.voice = [c] { return c->records().appearance().voice(std::nullopt); };
    h.playKeySound = [this](const QString& name, double volume, double rate) {
        playKeySound(name, volume, rate);
    };
    h.stopKeySounds = [this] { stopKeySounds(); };
    h.refreshPurr = [c] { c->bonds().refreshPurr(); };
    // The stage must be exactly asleep: a cat that is still yawning answers false, and so does a
    // sleeping cat that isn't showing.
    h.asleepAndShown = [c] {
        return c->mainCat().sleepStage() == MainCat::SleepStage::asleep() && c->visibility().showingPet();
    };
    h.refreshSettingsOptions = [c] { c->bindings().refreshSettingsOptions(); };
    h.waitForCornerArrival = [c](std::function<void()> again) {
        return c->corner().waitForCornerArrival(std::move(again));
    };
    // Clears whatever keeps the cat away before showing and waking it: it leaves the corner, its
    // routine is put off and the vocabulary is closed. The hidden and sleep tests keep the last
    // two calls from running for a cat that is already visible or awake.
    h.recall = [c] {
        c->corner().leaveCorner(false, DeskCatCorner::Reason::recall);
        c->routine().deferRoutine(DeskCatProfile::primaryID);
        c->study().closeVocabulary(true);
        if (c->visibility().hidden())
            c->visibility().setHidden(false);
        if (c->mainCat().sleepStage() != MainCat::SleepStage::awake())
            c->mainCat().setSleeping(false, false);
    };
    h.sendMeow = [c] { c->primaryCat().page().send(QStringLiteral("action"), QStringLiteral("meow")); };
    SoundPlayback& playback = hub.services().sounds ? *hub.services().sounds : silent;
    // The hooks are moved in, so `h` must not be used after this line.
    sounds = std::make_unique<DeskSounds>(hub.defaults(), Files::applicationResources(),
                                          Files::webResources(), playback, std::move(h));
}

DeskActivities::~DeskActivities() = default;

// Routes the page's messages by name to the methods below. The sound handlers use `sounds`, which
// the constructor has made by then. A failed page asks for the keyboard monitor to be refreshed.
void DeskActivities::installPageHandlers(PetPage& page)
{
    connect(&page, &PetPage::failed, this, &DeskActivities::refreshKeyboardMonitor);
    page.handle(QStringLiteral("sound"), [this](const QJsonObject& m) { handleSound(m); });
    page.handle(QStringLiteral("chewEnded"), [this](const QJsonObject&) { sounds->chewEnded(); });
    page.handle(QStringLiteral("cursorHuntCatch"), [this](const QJsonObject& m) { claimCursorCatch(m); });
    // Only the token of the loop's present grip passes. While the grip has token 7, a message with
    // 6 or with no token does nothing, so a late release can't end a newer grip.
    page.handle(QStringLiteral("cursorHuntRelease"), [this](const QJsonObject& m) {
        const auto token = integer(m, QStringLiteral("token"));
        const auto& grip = hub.loop().cursorGrip();
        if (grip && token && *token == grip->token)
            releaseCursorCatch(false);
    });
    page.handle(QStringLiteral("cursorJumpViewport"),
                [this](const QJsonObject& m) { openCursorJumpViewport(m); });
    page.handle(QStringLiteral("cursorJumpLanded"),
                [this](const QJsonObject& m) { closeCursorJumpViewport(m); });
    page.handle(QStringLiteral("cursorHuntGoHome"), [this](const QJsonObject&) { returnAfterCursorPlay(); });
}

// Takes over the stored switches. A missing `followTablet` counts as on, so the pen is followed
// unless the preference says false. The control window gets the same value, which keeps its switch
// in step with the member.
void DeskActivities::readSwitches(Preferences* defaults)
{
    sounds->readSwitch();
    followKeyboard = defaults->boolean(QStringLiteral("followKeyboard"));
    followTablet = defaults->boolValue(QStringLiteral("followTablet")).value_or(true);
    hub.bindings().controlWindow().tabletFollowing = followTablet;
    if (followTablet)
        tablet.start();
}

// Sets what happens on each key. The conditions are read anew for every key, so a change of
// privacy, page or visibility takes effect without installing the callback again. The QPointer
// turns a call after destruction into a no-op.
void DeskActivities::installKeyCallback()
{
    keys.onKey = [self = QPointer<DeskActivities>(this)](const QString& key) {
        if (!self)
            return;
        DeskActivities& a = *self;
        MewlinController& hub = a.hub;
        // One failed condition drops the key altogether: the page doesn't see it and the typing
        // statistics don't count it.
        if (hub.study().vocabularyFrame() || !a.followKeyboard || !a.keyboard ||
            !hub.visibility().showingPet() || !hub.primaryCat().page().isReady() || a.privacy)
            return;
        hub.primaryCat().page().send(QStringLiteral("key"), key);
        a.typingStats.record(hub.uptime(), hub.defaults());
        // Following is asked for only while the state still waits for a key, thus after a key has
        // really come through and passed the test above.
        if (a.keyboardFollowing == DeskKeyFollowState::waitingForKey)
            a.updateKeyboardFollow(DeskKeyFollowState::following);
    };
}

// Watches mouse presses anywhere on the desktop. Without global input there is no monitor, and
// `mouseClickMonitor` stays as it was.
void DeskActivities::monitorMouseClicks()
{
    GlobalInput* input = hub.services().globalInput;
    if (!input)
        return;
    // The returned handle is kept in the member, and stop() gives it up.
    mouseClickMonitor =
        input->addMouseDownMonitor([self = QPointer<DeskActivities>(this)](const GlobalMouseDown& event) {
            if (!self)
                return;
            // Stands before the pen test, so a pen press resets the hunt too, although it makes no
            // click sound.
            self->resetCursorHunt();
            if (self->followTablet && event.tabletPoint)
                return; // pen clicks are not mouse clicks
            // Button 0 stays 0 and every other button becomes 1, so buttons 2 and 3 are passed on
            // alike.
            self->playMouseClick(event.button == 0 ? 0 : 1, event.location, false);
        });
}

// Runs when the workspace goes to sleep. The pen is forgotten here and on the page, and both
// capture and broadcast are told that input is secure. The points passed along are only fillers:
// DeskBroadcast::sample() keeps no pointer when its secure argument is true.
void DeskActivities::sessionInactive()
{
    tablet.reset();
    lastTablet.reset();
    hub.primaryCat().page().send(QStringLiteral("tablet"), QJsonValue::Null);
    capture.update(Point{}, std::nullopt, Rect{}, true);
    broadcast.sample(Point{0, 0}, true, hub.planner().quiet());
}

// Ends the input sources first and then the outputs fed from them. The `quitting` handler calls it
// after resetting the hunt.
void DeskActivities::stop()
{
    mouseClickMonitor.reset();
    keys.stop();
    tablet.stop();
    capture.close();
    broadcast.stop();
}

// Copies only the fields that hold a value; an empty one leaves the member alone. A state without
// `activeToy` therefore keeps the present toy instead of clearing it. The page isn't told of the
// restored values here.
void DeskActivities::restore(const State& s)
{
    if (s.activeToy)
        toy = *s.activeToy;
    if (s.activeKeyboard)
        keyboard = *s.activeKeyboard;
    if (s.keyboardPrivacy)
        privacy = *s.keyboardPrivacy;
    if (s.lastTablet)
        lastTablet = *s.lastTablet;
}

// The pointer's direction for the streaming source.
void DeskActivities::sampleBroadcast(Point mouse)
{
    // Without a URL no broadcast is being served, so the screen lookup is spared.
    if (!broadcast.url())
        return;
    const auto screen = hub.mainPanel().screenNearPoint(mouse);
    const Panel* panel = hub.primaryCat().panel();
    // The frame falls back from the screen near the pointer to the cat's panel, and to an empty
    // rectangle when there is neither.
    const Rect frame = screen ? screen->frame : (panel ? panel->frame() : Rect());
    broadcast.sample(DeskTabletSample::direction(mouse, frame), DeskKeyMonitor::secureInputEnabled(),
                     hub.planner().quiet());
}

// Reads the pen once and passes it to the capture and the page. The result says whether a pen was
// read in this poll; it is fixed before the secure-input step, so it stays true even when the
// sample is then withheld.
bool DeskActivities::pollTablet(double at, Point mouse)
{
    const std::optional<DeskTabletSample> current = tablet.current(at);
    const bool penNear = current.has_value();
    // Nothing to do without a pen, but only if the page has no old sample to clear and no capture
    // waits for updates.
    if (!current && !lastTablet && !capture.mode())
        return penNear;
    std::optional<DeskTabletSample> sample = current;
    const bool secure = DeskKeyMonitor::secureInputEnabled();
    // Dropping the sample sends the code below into its last branch, which takes an already shown
    // pen off the page.
    if (secure) {
        tablet.reset();
        sample.reset();
    }
    const auto screen = hub.mainPanel().screenNearPoint(sample ? sample->position : mouse);
    const Panel* panel = hub.primaryCat().panel();
    const Rect frame = screen ? screen->frame : (panel ? panel->frame() : Rect());
    // The capture is updated without a sample as well, so that it learns that the pen has gone or
    // is withheld.
    if (capture.mode())
        capture.update(mouse, sample, frame, secure);
    if (hub.visibility().showingPet() && hub.primaryCat().page().isReady() &&
        !hub.study().vocabularyFrame() && sample) {
        // A repeated sample is sent again only if the frame has changed: the payload is computed
        // from the frame, so the same pen position can give another payload on another display.
        if (!(lastTablet == sample && lastTabletDisplay == frame)) {
            hub.primaryCat().page().send(QStringLiteral("tablet"), sample->payload(frame));
            lastTablet = sample;
            lastTabletDisplay = frame;
        }
        // Outside the test for a new sample, so a pen pressed down and held still goes on counting
        // as interaction. A pen that only hovers, with pressure 0, neither counts nor wakes the
        // cat.
        if (sample->pressure > 0) {
            hub.mainCat().noteInteraction(at);
            if (hub.mainCat().sleepStage() != MainCat::SleepStage::awake())
                hub.mainCat().setSleeping(false, false);
        }
    } else if (lastTablet) {
        // Also reached with the pen still near, when the pet is hidden, the page isn't ready or
        // the vocabulary is open. Resetting `lastTablet` makes the clearing message go out once,
        // not on every poll.
        hub.primaryCat().page().send(QStringLiteral("tablet"));
        lastTablet.reset();
        lastTabletDisplay = frame;
    }
    return penNear;
}

// Ends the pointer's toy and stroke on the page. Each message is sent only if there was something
// to end, so repeated calls stay quiet.
void DeskActivities::penNearby()
{
    if (cursorToyPoint) {
        cursorToyPoint.reset();
        hub.primaryCat().page().send(QStringLiteral("cursorToy"));
    }
    if (hub.bonds().resetStroke())
        hub.primaryCat().page().send(QStringLiteral("stroke"));
}

void DeskActivities::checkKeyboardPrivacy(double at)
{
    // updateKeyboardPrivacy() stands first so that the short circuit can't skip it. Otherwise a
    // refresh needs keyboard following and a gap of 1.15: after a check at 10.0, a call at 11.0
    // does nothing and one at 11.2 refreshes.
    if (updateKeyboardPrivacy(at) || (followKeyboard && at - lastKeyboardPermissionCheck >= 1.15))
        refreshKeyboardMonitor();
}

// Gathers the present conditions for each message and leaves the decision to `sounds`. Key sounds
// are barred by either privacy or secure input.
void DeskActivities::handleSound(const QJsonObject& body)
{
    DeskSoundRequest::Conditions now;
    now.keyboardOut = keyboard.has_value();
    now.keySoundsAllowed = !privacy && !DeskKeyMonitor::secureInputEnabled();
    now.toyOut = toy.has_value();
    now.mainCatGreets = hub.visits().greetingGuest() == DeskCatProfile::primaryID;
    sounds->handleSound(body, hub.visibility().showingPet(), now);
}

void DeskActivities::dropCursorToy()
{
    if (cursorToyPoint) {
        cursorToyPoint.reset();
        hub.primaryCat().page().send(QStringLiteral("cursorToy"), QJsonValue::Null);
    }
}

// Takes the same path as the page's `cursorJumpLanded` message, with a body made up from the open
// frame's own token. With no frame open nothing happens.
void DeskActivities::closeCursorJump()
{
    if (cursorJumpFrame)
        closeCursorJumpViewport(QJsonObject{{QStringLiteral("token"), cursorJumpFrame->token}});
}

void DeskActivities::refreshKeyboardMonitor() {}
void DeskActivities::updateKeyboardFollow(DeskKeyFollowState) {}
// Reports no change, so checkKeyboardPrivacy() refreshes by its time interval alone.
bool DeskActivities::updateKeyboardPrivacy(double)
{
    return false;
}
void DeskActivities::toggleKeyboardFollowing() {}
void DeskActivities::openKeyboardPermissions() {}
void DeskActivities::pickKeyboard(DeskKeyboardSkin) {}
void DeskActivities::clearKeyboard() {}
void DeskActivities::playKeySound(const QString&, double, double) {}
void DeskActivities::stopKeySounds() {}
void DeskActivities::updateTypingReadout(double) {}

void DeskActivities::toggleTabletFollowing() {}
void DeskActivities::showCapture(const QVariant&) {}
void DeskActivities::closeCapture() {}
void DeskActivities::copyBroadcastURL() {}
void DeskActivities::toggleBroadcastOnly() {}
void DeskActivities::stopBroadcast() {}

void DeskActivities::pickToy(DeskToy) {}
void DeskActivities::clearToy() {}
void DeskActivities::pickFromMenu(const QVariant&) {}
void DeskActivities::keyboardFromMenu(const QVariant&) {}
bool DeskActivities::isMuted() const
{
    return sounds->isMuted();
}
// Like the other sound methods here, this passes straight on to `sounds`, which holds the sound
// state.
void DeskActivities::playSound(const QString& name, double volume, bool looping, double rate,
                               const std::optional<QString>& voice)
{
    sounds->playSound(name, volume, looping, rate, voice);
}
void DeskActivities::stopSound(const QString& name)
{
    sounds->stopSound(name);
}
void DeskActivities::stopSounds()
{
    sounds->stopSounds();
}
SoundPlayer* DeskActivities::soundPlayer(const QString& name) const
{
    return sounds->player(name);
}
void DeskActivities::meow()
{
    sounds->meow();
}
void DeskActivities::toggleSound()
{
    sounds->toggleSound();
}
void DeskActivities::playMouseClick(int, Point, bool) {}
void DeskActivities::updatePointerPlay(Point, Point, double, bool, bool) {}
// With no near test, updateDesktopActivity() adds the pointer's direction only during a hunt.
bool DeskActivities::nearPet(Point) const
{
    return false;
}
// Collects the last known state from the loop and the cat, lets DeskActivityReport decide what
// changed, stores the new state and only then acts on the result.
void DeskActivities::updateDesktopActivity(double at, Point mouse, double systemIdle, bool hunting)
{
    DesktopLoop& loop = hub.loop();
    MainCat& cat = hub.mainCat();
    const bool awake = cat.sleepStage() == MainCat::SleepStage::awake();
    const DeskActivityReport::Result r = DeskActivityReport::report(
        {loop.lastMousePosition(), loop.isInputIdle(), loop.isPointerHunting(), cat.lastInteractionAt()}, at,
        mouse, systemIdle, hunting, awake);
    // Stored on every call, even when nothing is sent, because the next call compares against
    // these values.
    loop.setLastMousePosition(r.state.lastMousePosition);
    loop.setInputIdle(r.state.inputIdle);
    cat.noteInteraction(r.state.lastInteractionAt);
    loop.setPointerHunting(r.state.pointerHunting);
    // Activity breaks off only this one yawning stage; a cat in any other sleep stage is left to
    // sleep.
    if (r.active && cat.sleepStage() == MainCat::SleepStage::yawning(true))
        cat.setSleeping(false, false);
    if (r.send) {
        QJsonObject payload{{QStringLiteral("activity"), r.active}, {QStringLiteral("hunting"), hunting}};
        const Panel* panel = hub.primaryCat().panel();
        // The direction needs a moved pointer and a panel. The near test takes panel coordinates:
        // with the panel at (100, 200), a pointer at (130, 260) becomes (30, 60).
        if (r.moved && panel && (nearPet(mouse - panel->frame().origin) || hunting)) {
            const Point d = DeskActivityReport::pointerDirection(mouse, panel->frame(),
                                                                 hub.records().preferences().scaleFactor());
            payload.insert(QStringLiteral("x"), d.x);
            payload.insert(QStringLiteral("y"), d.y);
        }
        hub.primaryCat().page().send(QStringLiteral("pointer"), payload);
    }
    // Comes last, so the timer is refreshed with the new idle and hunting values already in the
    // loop.
    if (r.refreshTimer)
        loop.refreshDesktopTimer();
}

bool DeskActivities::canHuntSystemCursor() const
{
    return false;
}
void DeskActivities::resetCursorHunt() {}
void DeskActivities::claimCursorCatch(const QJsonValue&) {}
void DeskActivities::releaseCursorCatch(bool) {}
void DeskActivities::sendCursorArtwork() {}
// No enlarged viewport: the panel's own frame.
Rect DeskActivities::cursorJumpBounds(const Rect& base, const Rect&) const
{
    return base;
}
void DeskActivities::openCursorJumpViewport(const QJsonValue&) {}
void DeskActivities::closeCursorJumpViewport(const QJsonValue&) {}
void DeskActivities::returnAfterCursorPlay() {}
