// The main cat's page bridge: calls into the page and the messages it posts.
#include "app/model/page/BridgeFields.h"
#include "app/hub/MewlinController.h"
#include "app/panel/PetInputView.h"
#include "app/model/page/PetResources.h"
#include "app/model/geometry/ScreenPositions.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/qt/Panel.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace BridgeFields;

namespace {

// True when every number in `value` is finite: JSON has no NaN or infinity.
bool serializable(const QJsonValue& value)
{
    // Containers are checked recursively, so one NaN deep inside an object makes the whole value
    // unfit.
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            if (!serializable(v))
                return false;
        }
    }
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!serializable(it.value()))
                return false;
        }
    }
    // Null, booleans and strings pass, as do containers whose contents passed; an undefined value
    // is refused.
    return !value.isUndefined();
}

// The names the page may ask for, matched exactly by `soundRequest`. Sounds such as "sleep" and
// "corner-leaf" are absent because the controller plays them itself.
const QStringList kSounds{"paw", "roll", "bell", "swish", "cloth", "chew", "land",
                          "key", "key-heavy", "greet", "chatter", "meow"};

}  // namespace

bool MewlinController::send(const QString& name, const QJsonValue& value)
{
    // A message for a page that is not ready is dropped, not queued, and still returns true; false
    // is kept for values that cannot be written as JSON. The "ready" branch of `receive` therefore
    // sends the current state again.
    if (!ready || !web)
        return true;
    if (!serializable(value))
        return false;
    // A one-element array serializes any value, fragments included.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: `[true]` has 6 bytes, and 4 bytes from index 1 leave `true`.
    const QString json = QString::fromUtf8(array.mid(1, array.size() - 2));
    // `name` enters the script as it stands, so it must be a plain method name. The `?.` skips the
    // call while `orvoDesktop` itself is missing, not when the object lacks that method.
    web->evaluate(QStringLiteral("window.orvoDesktop?.") + name + u'(' + json + u')');
    return true;
}

bool MewlinController::allowsNavigation(const QUrl& url) const
{
    // Scheme and host must both match; the path is not looked at.
    return url.isValid() && url.scheme() == QLatin1String(PetResources::scheme) &&
           url.host() == QLatin1String(PetResources::host);
}

void MewlinController::receive(const QString& name, const QJsonValue& body, bool mainFrame)
{
    // Messages from subframes and bodies that are not objects are ignored, and a type with no
    // branch below has no effect.
    if (name != u"orvoDesktop" || !mainFrame || !body.isObject())
        return;
    const QJsonObject message = body.toObject();
    const auto type = string(message, QStringLiteral("type"));
    if (!type)
        return;
    const QString& t = *type;

    // Page life.
    if (t == u"ready") {
        // Must come before the sends below, which `send` would otherwise drop. A reloaded page
        // comes through here again, so state reported by the page before it is reset first.
        ready = true;
        followsPullPointer = false;
        onFocusMat = true;
        lastTablet.reset();
        error.reset();
        qCInfo(lcDesktop) << "Mewlin renderer ready";
        send(QStringLiteral("separateWorkProps"));
        send(QStringLiteral("visible"), showingPet());
        showAgentReminder();
        send(QStringLiteral("scale"), preferences.scaleFactor());
        send(QStringLiteral("groupSize"), int(settings->cats().size()));
        send(QStringLiteral("nest"), rawValue(preferences.nest));
        send(QStringLiteral("appearance"), stringMapJson(appearance.payload(preferences.name)));
        sendCursorArtwork();
        sendBond(DeskCatProfile::primaryID);
        syncWorkScene();
        // A nap outlives a page reload: it goes out with its existing token, so a later
        // "napStarted" still matches. `animate` is true just for the yawning stage; a cat already
        // asleep is sent with false.
        if (sleepStage != SleepStage::awake()) {
            send(QStringLiteral("nap"), QJsonObject{{"token", sleepToken},
                                                    {"animate", sleepStage.kind == SleepStage::Kind::yawning}});
        }
        const bool focusActive = focus && focus->isActive();
        const auto skin = defaults->string(QStringLiteral("deskKeyboardSkin"));
        const auto keyboard = skin ? fromRaw<DeskKeyboardSkin>(*skin) : std::nullopt;
        // The saved keyboard comes out only when no focus session, nap or other keyboard is in the
        // way. In the remaining cases, including a reload with a keyboard already out, just the
        // monitor is refreshed.
        if (!focusActive && sleepStage == SleepStage::awake() && !activeKeyboard && keyboard)
            pickKeyboard(*keyboard);
        else
            refreshKeyboardMonitor();
        emit rendererReady();
        return;
    }
    if (t == u"error") {
        loadFailed(string(message, QStringLiteral("message")).value_or(QStringLiteral("栗糯模型加载失败")));
        return;
    }
    if (t == u"studyRenderError") {
        if (const auto m = string(message, QStringLiteral("message")))
            qCCritical(lcDesktop, "Study renderer failed: %s", qUtf8Printable(*m));
        return;
    }
    if (t == u"frame") {
        handleFrame(message);
        return;
    }

    // Corner motion replies.
    if (t == u"cornerFrame") {
        const auto id = string(message, QStringLiteral("id"));
        // The id ties the reply to the running animation, so a late frame from an earlier one
        // changes nothing.
        if (cornerAnimation && id && *id == cornerAnimation->id) {
            cornerAnimation->receivedFrame();
            // `handleFrame` ignores ordinary frames during a corner animation, so hat areas left
            // from before would go stale.
            hatAreas.clear();
            hitAreas = rectangles(message, QStringLiteral("hit")).value_or(QList<QList<double>>{});
            if (panel)
                panel->setWindowOpacity(1);
        }
        return;
    }
    if (t == u"cornerFinished") {
        const auto id = string(message, QStringLiteral("id"));
        if (cornerAnimation && id && *id == cornerAnimation->id)
            finishCornerAnimation();
        return;
    }

    // Walks.
    if (t == u"walkStarted") {
        const auto token = integer(message, QStringLiteral("token"));
        // Followers are invited for a plain walk alone; visits, retreats and other patrols
        // reporting a start are passed over.
        if (patrol && patrol->action == u"walk" && token && *token == patrol->token) {
            if (const auto plan = DeskWalkPlan::fromBody(message))
                inviteFollowers(DeskCatProfile::primaryID, *plan);
        }
        return;
    }
    if (t == u"finished") {
        handleFinished(message);
        return;
    }

    // Actions and naps.
    if (t == u"performanceFinished") {
        const auto token = integer(message, QStringLiteral("token"));
        // A reply for a replaced or already finished performance stops here, before it can count
        // as an interaction or resume anything.
        if (!token || !performanceToken || *token != *performanceToken)
            return;
        performanceToken.reset();
        idleActionUntil.remove(DeskCatProfile::primaryID);
        lastInteractionAt = uptime();
        // A break motion is a performance with the same token noted twice, so its own steps run on
        // top of the general ending.
        if (breakMotionToken && *breakMotionToken == *token) {
            breakMotionToken.reset();
            syncWorkScene();
            inviteWater();
        }
        resumeManualAction();
        return;
    }
    if (t == u"napStarted") {
        const auto token = integer(message, QStringLiteral("token"));
        // Counts only while yawning: a repeated message, or one arriving after the cat woke,
        // cannot put it to sleep. The stage changes even for a hidden cat; just the sound depends
        // on `showingPet`.
        if (sleepStage.kind != SleepStage::Kind::yawning || !token || *token != sleepToken)
            return;
        sleepStage = SleepStage::asleep();
        if (showingPet())
            playSound(QStringLiteral("sleep"), 0.15, true, 1, std::nullopt);
        return;
    }
    if (t == u"dragSettled") {
        // The condition tests that a token is present, not its value, so token 0 is accepted.
        if (const auto token = integer(message, QStringLiteral("token")); token && input)
            input->finishLanding(*token);
        return;
    }

    // Sounds.
    if (t == u"sound") {
        handleSound(message);
        return;
    }
    if (t == u"chewEnded") {
        stopSound(QStringLiteral("chew"));
        return;
    }
    if (t == u"purr") {
        // A message without a level counts as 0.
        setPurr(number(message, QStringLiteral("level")).value_or(0), DeskCatProfile::primaryID);
        return;
    }

    // Relationship and profile.
    if (t == u"bond") {
        handleBond(message, DeskCatProfile::primaryID);
        return;
    }
    if (t == u"stepAside") {
        if (const auto side = integer(message, QStringLiteral("side")))
            stepAside(DeskCatProfile::primaryID, *side);
        return;
    }
    if (t == u"profileOptions") {
        setWearingProfession(boolean(message, QStringLiteral("profession")).value_or(false),
                             DeskCatProfile::primaryID);
        return;
    }

    // Study mode.
    if (t == u"vocabulary") {
        handleVocabulary(message);
        return;
    }
    if (t == u"studyExitFinished") {
        const auto token = string(message, QStringLiteral("token"));
        // Completes the exit that is under way; without a matching token the study stays as it is.
        if (studyExitToken && token && *token == *studyExitToken)
            closeVocabulary(true);
        return;
    }
    if (t == u"studyBounds") {
        // Once an exit has begun the bounds are no longer replaced.
        if (!vocabularyFrame || studyExitToken)
            return;
        const QJsonValue areas = message.value(QStringLiteral("areas"));
        // More than two areas void the whole message and the old bounds stay. Within the limit, an
        // unreadable area is skipped by itself: one good and one bad area leave one, and an empty
        // list clears the bounds.
        if (!areas.isArray() || areas.toArray().size() > 2)
            return;
        QList<Rect> bounds;
        for (const QJsonValue& area : areas.toArray()) {
            if (const auto r = rect(area))
                bounds.append(*r);
        }
        studyBounds = bounds;
        return;
    }

    // Cursor hunt.
    if (t == u"cursorHuntCatch") {
        claimCursorCatch(message);
        return;
    }
    if (t == u"cursorHuntRelease") {
        const auto token = integer(message, QStringLiteral("token"));
        // The token keeps a late release from letting go of a newer grip.
        if (cursorGrip && token && *token == cursorGrip->token)
            releaseCursorCatch(false);
        return;
    }
    if (t == u"cursorJumpViewport") {
        openCursorJumpViewport(message);
        return;
    }
    if (t == u"cursorJumpLanded") {
        closeCursorJumpViewport(message);
        return;
    }
    if (t == u"cursorHuntGoHome") {
        returnAfterCursorPlay();
        return;
    }

    // Pibbin corner and desk prop.
    if (t == u"pibbinCornerDone" || t == u"pibbinCornerLampPress" || t == u"pibbinCornerContact") {
        const auto id = integer(message, QStringLiteral("id"));
        // All three messages must name the current visit, so after "pibbinCornerDone" has cleared
        // it, further presses or contacts with its id do nothing.
        if (!pibbinCornerVisit || !id || *id != pibbinCornerVisit->id)
            return;
        if (t == u"pibbinCornerDone") {
            pibbinCornerVisit.reset();
            if (DeskPibbinCornerItem* aquarium = pibbinCornerItems.value(DeskCornerItem::aquarium);
                aquarium && aquarium->isShown())
                aquarium->track(false);
            scheduleWalk(false);
        } else if (t == u"pibbinCornerLampPress") {
            // A lamp press needs a visit to the lamp and a contact needs one to the plant; other
            // pairings are ignored.
            if (pibbinCornerVisit->kind == DeskCornerItem::lamp) {
                DeskLampSettings lamp = pibbinCornerLamp;
                lamp.on = !lamp.on;
                setPibbinCornerLamp(lamp);
            }
        } else if (pibbinCornerVisit->kind == DeskCornerItem::plant) {
            if (const auto side = number(message, QStringLiteral("side"))) {
                // The leaf sound follows for any contact with a side, even when the plant item is
                // not shown.
                if (DeskPibbinCornerItem* plant = pibbinCornerItems.value(DeskCornerItem::plant);
                    plant && plant->isShown())
                    plant->touch(*side);
                playSound(QStringLiteral("corner-leaf"), 0.23, false, 1, std::nullopt);
            }
        }
        return;
    }
    if (t == u"workProp") {
        // Without a panel the prop is updated against an empty rectangle.
        workProp.update(message, panel ? panel->frame() : Rect());
        updateWorkPropVisibility();
        return;
    }
}

void MewlinController::handleFrame(const QJsonObject& body)
{
    // A corner animation supplies its own hit areas through "cornerFrame", so an ordinary frame is
    // dropped whole, walk progress included.
    if (cornerAnimation)
        return;
    followsPullPointer = boolean(body, QStringLiteral("followsPullPointer")).value_or(false);
    // Absent hit and toy areas keep their last value, whereas absent hats and flags fall back to
    // empty or false.
    if (const auto hit = rectangles(body, QStringLiteral("hit")))
        hitAreas = *hit;
    if (const auto toys = rectangles(body, QStringLiteral("toys")))
        toyAreas = *toys;
    // Read before `hatAreas` is overwritten, so `stopWalk` is called when hats first appear and
    // not again for each frame that still has them.
    const bool hadHats = !hatAreas.isEmpty();
    hatAreas = rectangles(body, QStringLiteral("hats")).value_or(QList<QList<double>>{});
    canTossHat = boolean(body, QStringLiteral("canTossHat")).value_or(false);
    if (!hatAreas.isEmpty() && !hadHats && patrol)
        stopWalk(false);
    if (const auto yaw = finite(body, QStringLiteral("yaw")))
        primaryHeading = *yaw;
    // Out-of-range reports are clamped, not refused: a `lying` of 1.3 becomes 1. A missing or
    // non-finite one keeps the last value.
    if (const auto lying = finite(body, QStringLiteral("lying")))
        primaryLying = std::clamp(*lying, 0.0, 1.0);
    if (const auto lift = finite(body, QStringLiteral("lift")))
        primaryLift = std::clamp(*lift, 0.0, 2.0);
    const auto companyToken = integer(body, QStringLiteral("companyToken"));
    const auto companyDistance = finite(body, QStringLiteral("companyDistance"));
    if (companyToken && companyDistance)
        moveCompanyCat(DeskCatProfile::primaryID, *companyToken, *companyDistance);
    // Cleared on each frame, so the area does not outlive the keyboard or a frame that omits it.
    keyboardArea.reset();
    if (activeKeyboard)
        keyboardArea = rect(body.value(QStringLiteral("keyboard")));

    // Walk progress.
    const auto token = integer(body, QStringLiteral("token"));
    const auto walked = finite(body, QStringLiteral("distance"));
    // Everything above applies to any frame; moving the panel needs the current patrol's token and
    // a cat that is showing.
    if (!patrol || !token || *token != patrol->token || !walked || !showingPet() || !panel)
        return;
    static const QStringList risingActions{"visit", "follow", "retreat", "pibbinCorner"};
    double rise = 0;
    // Just these actions may change height; a plain walk keeps its starting y. A missing rise is
    // 0, while a non-finite one drops this step.
    if (risingActions.contains(patrol->action)) {
        rise = number(body, QStringLiteral("rise")).value_or(0);
        if (!std::isfinite(rise))
            return;
    }
    // The distance counts from the patrol's start, not from the last frame: start x 400 and
    // distance 35 give 435. A skipped frame therefore causes no drift.
    const Point target{patrol->start.x + *walked, patrol->start.y + rise};
    const Point origin = groundPosition(DeskCatProfile::primaryID, target, patrol->screen,
                                        DeskGroundMotion::route(patrol->token))
                             .value_or(ScreenPositions::clamp(target, patrol->screen, 0, panel->frame().size));
    const Point current = panel->frame().origin;
    // Steps shorter than 0.2 are not worth moving the window for. They are not lost, since the
    // next target is again measured from the start.
    if (distance(origin, current) >= 0.2)
        panel->setFrameOrigin(origin);
}

void MewlinController::handleFinished(const QJsonObject& body)
{
    const auto token = integer(body, QStringLiteral("token"));
    if (!patrol || !token || *token != patrol->token)
        return;
    // Copied because `patrol` is reset below while the closing steps still need its action and
    // token.
    const Patrol walk = *patrol;
    std::optional<Point> target;
    // `target` stays empty for a follow, a retreat and a corner visit, so the panel is not moved
    // again here for those.
    if (walk.action == u"follow") {
        finishFollowing(DeskCatProfile::primaryID);
    } else if (walk.action == u"retreat" || walk.action == u"pibbinCorner") {
        // no move
    } else if (walk.action == u"visit") {
        // A visit ends exactly at its destination, whatever distance the last frame reported; if
        // the visit is gone, the cat returns to the start.
        target = visit ? visit->destination : walk.start;
    } else {
        // Without a usable `stoppedAt` the offset is 0, which puts the cat back at the walk's
        // start.
        const auto stoppedAt = finite(body, QStringLiteral("stoppedAt"));
        target = Point{walk.start.x + stoppedAt.value_or(0), walk.start.y};
    }
    if (target && panel) {
        // Without a ground answer the target is kept on the walk's screen, so
        // a page's report can never put the cat off screen.
        const Point origin =
            groundPosition(DeskCatProfile::primaryID, *target, walk.screen, DeskGroundMotion::route(walk.token))
                .value_or(ScreenPositions::clamp(*target, walk.screen, 0, panel->frame().size));
        panel->setFrameOrigin(origin);
    }
    // Removed after the last `groundPosition` query for this patrol.
    groundRoutes.remove(DeskCatProfile::primaryID);
    // Cleared before the follow-up calls, so they find no patrol under way. The position is saved
    // after the final move, which makes the resting spot the one stored.
    patrol.reset();
    savePosition();
    scheduleWalk(false);
    if (walk.action == u"visit")
        completeVisit(DeskCatProfile::primaryID);
    if (walk.action == u"pibbinCorner")
        playPibbinCornerVisit(walk.token);
    resumeManualAction();
}

std::optional<MewlinController::SoundPlay> MewlinController::soundRequest(const QJsonObject& body,
                                                                         const SoundConditions& now)
{
    const auto name = string(body, QStringLiteral("name"));
    const auto volume = finite(body, QStringLiteral("volume"));
    // Name and volume are required; a missing rate merely becomes 1.
    if (!name || !kSounds.contains(*name) || !volume)
        return std::nullopt;
    const double rate = number(body, QStringLiteral("rate")).value_or(1);
    // The ceiling applies before the scaling below: a volume of 1.2 becomes 0.7, then 0.35 for
    // "paw", about 0.525 for the other ordinary sounds, and the full 0.7 for keys.
    const double v = std::min(std::max(*volume, 0.0), 0.7);
    if (*name == u"key" || *name == u"key-heavy") {
        if (!now.keyboardOut || !now.keySoundsAllowed)
            return std::nullopt;
        // Keys may vary in pitch within a narrow band: a rate of 1.5 becomes 1.08, and a
        // non-finite one becomes 1.0.
        return SoundPlay{*name, v, std::isfinite(rate) ? std::clamp(rate, 0.92, 1.08) : 1.0, true, false};
    }
    // Both sounds belong to play, so a late request after the toy was put away is refused.
    if ((*name == u"chew" || *name == u"chatter") && !now.toyOut)
        return std::nullopt;
    if (*name == u"greet" && !now.mainCatGreets)
        return std::nullopt;
    // Of the sounds that get this far only "chew" keeps the page's rate; the rest play at 1.0.
    const double playRate = *name == u"chew" && std::isfinite(rate) ? std::clamp(rate, 0.85, 1.15) : 1.0;
    const double playVolume = *name == u"paw" ? v * 0.5 : v * 0.75;
    return SoundPlay{*name, playVolume, playRate, false, *name == u"meow"};
}

void MewlinController::handleSound(const QJsonObject& body)
{
    // A hidden cat starts no sound from the page, whatever the conditions below say.
    if (!showingPet())
        return;
    SoundConditions now;
    now.keyboardOut = activeKeyboard.has_value();
    // Either the privacy setting or secure input is enough to silence the keys.
    now.keySoundsAllowed = !keyboardPrivacy && !DeskKeyMonitor::secureInputEnabled();
    now.toyOut = activeToy.has_value();
    // The greeting sounds when the main cat is the guest of the encounter, not when it is being
    // visited.
    now.mainCatGreets = greeting && greeting->encounter.guest == DeskCatProfile::primaryID;
    const auto play = soundRequest(body, now);
    if (!play)
        return;
    if (play->key) {
        playKeySound(play->name, play->volume, play->rate);
    } else if (play->inVoice) {
        // The cat's own voice: its sample and rate.
        const auto voice = appearance.voice(std::nullopt);
        playSound(play->name, play->volume, false, voice.rate, voice.sample);
    } else {
        playSound(play->name, play->volume, false, play->rate, std::nullopt);
    }
}
