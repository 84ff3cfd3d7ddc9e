#pragma once

#include "pet/cat/CatHolds.h"
#include "platform/Geometry.h"
#include "society/model/DeskBond.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

class Clock;
class DeskCompanion;
class Random;
struct DeskCatProfile;
enum class DeskIdleSleep;

// The idle routine: once a second it ends stale visits and automatic naps, lets the cats nap, starts the
// main cat's short walks and automatic visits, and plays each free cat's idle gestures. It also keeps the
// quiet time after the user touched a cat, each cat's idle-action lock and whether a cat is free.
class IdleRoutine {
public:
    // A gesture page answers with its length in seconds; 0 when it did not play it.
    using GestureDone = std::function<void(double seconds)>;

    // What the routine reads and drives of the cats around it. Unset parts answer "no" and do nothing.
    struct Desk {
        Clock* clock = nullptr;
        Random* random = nullptr;
        // The cat walks behind a leader.
        std::function<bool(const QUuid&)> follows = [](const QUuid&) { return false; };
        // The companion with this id; none for the main cat or an unknown id.
        std::function<const DeskCompanion*(const QUuid&)> companion = [](const QUuid&) { return nullptr; };
        // None of the asked holds keeps the main cat.
        std::function<bool(CatHolds asked)> mainCatFree = [](CatHolds) { return false; };

        // Ends a pending visit or a company stage whose time is up.
        std::function<void(double now)> advanceVisits = [](double) {};
        std::function<std::optional<double>()> automaticNapEndsAt = [] { return std::nullopt; };
        std::function<void()> wakeMainCat = [] {};
        std::function<void()> napMainCat = [] {};
        // The planner holds the main cat with one of the asked holds (a focus session, a break or reminder
        // motion).
        std::function<bool(CatHolds asked)> plannerBusy = [](CatHolds) { return false; };
        std::function<double()> systemIdle = [] { return 0.0; };
        // The status menu or a context menu is open.
        std::function<bool()> menuOpen = [] { return false; };
        std::function<bool()> keyboardPrivacy = [] { return false; };
        std::function<DeskIdleSleep()> idleSleep;
        std::function<double()> lastInteractionAt = [] { return 0.0; };
        std::function<bool(const QUuid&)> visiting = [](const QUuid&) { return false; };
        std::function<QList<DeskCompanion*>()> companions = [] { return QList<DeskCompanion*>(); };
        std::function<bool()> hasCompanions = [] { return false; };
        std::function<bool()> automaticWalks = [] { return false; };
        std::function<double()> nextWalk = [] { return 0.0; };
        std::function<bool()> automaticVisits = [] { return false; };
        std::function<double()> nextVisit = [] { return 0.0; };
        // Some cat follows another.
        std::function<bool()> anyFollowing = [] { return false; };
        // A visit is pending or a company scene runs.
        std::function<bool()> visitUnderway = [] { return false; };
        // The pointer is near the shown main cat's toy.
        std::function<bool(Point mouse)> pointerNearToy = [](Point) { return false; };
        std::function<bool()> pointerHunting = [] { return false; };
        std::function<double()> reminderMotionUntil = [] { return 0.0; };
        std::function<void(double now)> startAutomaticVisit = [](double) {};
        std::function<void()> startLocalWalk = [] {};
        std::function<QList<DeskCatProfile>()> cats;
        std::function<std::optional<DeskBond::Temperament>(const QUuid&)> temperament = [](const QUuid&) {
            return std::nullopt;
        };
        // Activity factor and favourite gestures of the cat's look.
        std::function<std::optional<std::pair<double, QList<DeskRoutine::Gesture>>>(const DeskCatProfile&)>
            personality = [](const DeskCatProfile&) { return std::nullopt; };
        // Plays the gesture on the cat's page; `done` may never be called.
        std::function<void(const QUuid&, DeskRoutine::Gesture, GestureDone done)> startGesture =
            [](const QUuid&, DeskRoutine::Gesture, GestureDone) {};
    };

    // The cat's last gesture and the long activity that was last played.
    struct LastIdle {
        DeskRoutine::Gesture gesture;
        std::optional<DeskRoutine::Gesture> longActivity;
    };

    explicit IdleRoutine(Desk desk);
    ~IdleRoutine();

    // The cat may start a new social or idle action now. `interruptingIdle` lets it cut a running idle
    // action short; `inPlace` asks for one that keeps it where it stands (false: a walk, a visit, following).
    bool available(const QUuid& cat, bool interruptingIdle, bool inPlace) const;
    // The user touched or commanded the cat: the routine leaves every cat alone for a while.
    void deferRoutine(const QUuid& cat);
    // Uptime until which no automatic walk or visit starts.
    double routineQuietUntil() const { return quietUntil; }
    // The once-a-second tick; `pointerBusy` while the pointer is on something that takes it from the cats.
    void pollRoutine(double at, Point mouse, bool pointerBusy);
    // Schedules or starts the cat's next idle gesture.
    void playIdleAction(const DeskCatProfile& profile, const DeskRoutine& routine, double at);

    // Idle routines leave the cat alone until `until` (uptime).
    void setIdleActionUntil(const QUuid& cat, double until) { idleActionUntil.insert(cat, until); }
    void clearIdleAction(const QUuid& cat) { idleActionUntil.remove(cat); }
    bool hasIdleAction(const QUuid& cat) const { return idleActionUntil.contains(cat); }
    std::optional<double> idleActionEnd(const QUuid& cat) const;
    // The next idle gesture of the cat waits until this uptime; none before its first schedule.
    std::optional<double> nextIdleAction(const QUuid& cat) const;
    std::optional<LastIdle> lastIdleAction(const QUuid& cat) const;
    // A removed cat's entries.
    void forgetCat(const QUuid& cat);

private:
    double now() const;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Desk desk;
    double quietUntil = 0;
    QHash<QUuid, double> nextIdle;
    QHash<QUuid, double> idleActionUntil;
    QHash<QUuid, LastIdle> lastIdle;
};
