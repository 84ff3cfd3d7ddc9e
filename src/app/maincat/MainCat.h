#pragma once

#include "app/panel/PetInputView.h"
#include "platform/Geometry.h"
#include "settings/model/DeskNeighbourTypes.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

class MewlinController;
class PetPage;
class Preferences;

// The main cat itself: what its page reports (shapes, pose, walk progress), its naps, walks and named
// actions, and its reactions to its input view.
class MainCat : public QObject {
    Q_OBJECT
public:
    struct SleepStage {
        enum class Kind { yawning, awake, asleep };
        Kind kind = Kind::awake;
        bool automatic = false; // yawning only
        static SleepStage yawning(bool automatic) { return {Kind::yawning, automatic}; }
        static SleepStage awake() { return {}; }
        static SleepStage asleep() { return {Kind::asleep, false}; }
        bool operator==(const SleepStage&) const = default;
    };
    // A walk or run of the main cat along the ground.
    struct Patrol {
        int token = 0;
        Point start;
        Rect screen;
        QString action;
    };
    // Areas the page reports: ellipses [centre x, centre y, radius x, radius y] in panel points, y up.
    using Areas = QList<QList<double>>;

    explicit MainCat(MewlinController& hub);
    void installPageHandlers(PetPage& page);
    // "automatic", "idleSleepSeconds", "clickThrough".
    void readSwitches(Preferences* defaults);

    // The page (re)started or failed.
    void pageStarted();
    void loadFailed();
    // Forgets the shapes of a page that is being replaced.
    void clearShapes();
    // Tells a restarted page the nap it is in.
    void resendNap();

    // What the page reports.
    const Areas& hitAreas() const { return hit; }
    const Areas& toyAreas() const { return toys; }
    const Areas& hatAreas() const { return hats; }
    // A corner motion's frames carry only the body.
    void setCornerShapes(const Areas& hitAreas);
    bool canTossHat() const { return tossHat; }
    bool followsPullPointer() const { return pullPointer; }
    double heading() const { return yaw; }
    double lying() const { return lie; }
    double lift() const { return raise; }
    const std::optional<Rect>& keyboardArea() const { return keyboard; }

    // Press, drag and release.
    bool isInteracting() const { return interacting; }
    double lastInteractionAt() const { return lastInteraction; }
    void noteInteraction(double at) { lastInteraction = at; }
    bool clickThrough() const { return passThrough; }
    // Flips click-through and stores it under "clickThrough".
    void toggleClickThrough();

    // Naps, walks and named actions.
    const SleepStage& sleepStage() const { return sleep; }
    int sleepToken() const { return napToken; }
    DeskIdleSleep idleSleep() const { return idleNap; }
    bool isAutomatic() const { return automatic; }
    std::optional<double> automaticNapEndsAt() const { return napEndsAt; }
    void setSleeping(bool sleeping, bool automatic);
    void toggleSleep();
    void stopWalk(bool preservingDrag);
    void toggleWalk();
    // A named action: "walk", "run", "sprint", or a performance ("profession" only when worn).
    void playAction(const QString& name);
    void stopPerformance();
    void resumeManualAction();
    void toggleAutomatic();
    void setIdleSleep(DeskIdleSleep delay);
    void setWearingProfession(bool wearing, const QUuid& cat);
    void refreshWardrobes();
    const std::optional<Patrol>& patrol() const { return walk; }
    std::optional<int> performanceToken() const { return performance; }
    const std::optional<QString>& nextManualAction() const { return queuedAction; }
    int generation() const { return tokens; }
    double nextWalk() const { return walkAt; }
    void scheduleWalk(bool first);

    // The input view's callbacks.
    void installInputCallbacks();
    void petPressed(bool onProp);
    void petMoved(Point origin, Point mouse, const PetInputView::Drag& drag);
    void petReleased(const PetInputView::Release& release);
    bool petPropHit(Point point) const;
    void petPropEvent(const QString& type, Point point);
    void petShowMenu(Point point);

    // Sets what only a page or a running motion sets; for test rigs.
    struct State {
        std::optional<Areas> hitAreas, toyAreas, hatAreas;
        std::optional<bool> interacting, followsPullPointer, canTossHat, holdingHat;
        std::optional<SleepStage> sleepStage;
        std::optional<int> sleepToken;
        std::optional<std::optional<Patrol>> patrol;
        std::optional<std::optional<int>> performanceToken;
        std::optional<std::optional<Rect>> keyboardArea;
        std::optional<double> heading, lift;
    };
    void restore(const State& state);
    bool isHoldingHat() const { return holdingHat; }

private:
    void handleFrame(const QJsonObject& body);
    void handleFinished(const QJsonObject& body);
    void performanceFinished(const QJsonObject& body);
    void napStarted(const QJsonObject& body);
    void applyHitShape();
    // Clears the user's hiding before a command that shows the cat.
    void unhide();

    MewlinController& hub;
    Areas hit;
    Areas toys;
    Areas hats;
    bool tossHat = false;
    bool holdingHat = false;
    bool pullPointer = false;
    double yaw = 0;
    double lie = 0;
    double raise = 0;
    std::optional<Rect> keyboard;

    bool interacting = false;
    double lastInteraction = 0;
    bool passThrough = false;

    SleepStage sleep;
    std::optional<double> napEndsAt;
    int napToken = 0;
    DeskIdleSleep idleNap = DeskIdleSleep::thirtySeconds;
    bool automatic = true;
    std::optional<Patrol> walk;
    std::optional<int> performance;
    std::optional<QString> queuedAction;
    int tokens = 0; // the last run or performance token
    double walkAt = INFINITY;
};
