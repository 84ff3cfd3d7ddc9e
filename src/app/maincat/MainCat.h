#pragma once

#include "pet/cat/CatDrag.h"
#include "pet/cat/CatHolds.h"
#include "pet/cat/CatNap.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCatActions.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/panel/PetInputView.h"
#include "platform/Geometry.h"
#include "settings/model/DeskIdleSleep.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class AccessibilitySettings;
class CaptureStreaming;
class CatBonds;
class CatRoster;
class CatVisits;
class CatWalks;
class IdleRoutine;
class CatRecordStore;
class Clock;
class CornerHideOut;
class CursorHunt;
class DeskCat;
class DeskSounds;
class GroundLayering;
class KeyboardPlay;
class MainPanel;
class PlannerHooks;
class PetPage;
class Preferences;
class Random;
class StudyMode;
class ToyPlay;
class Visibility;
struct DeskWalkPlan;

// What only the main cat does, on its DeskCat (the hub's primaryCat()): walk progress its page reports,
// its naps, walks and named actions, its reactions to its input view, and the menu commands given to it.
class MainCat : public QObject,
                public DeskCatActions,
                public DeskCatCompany,
                public CatWalker,
                public CatPlaymate {
    Q_OBJECT
public:
    using SleepStage = CatNap::Stage;
    // Areas the page reports: ellipses [centre x, centre y, radius x, radius y] in panel points, y up.
    using Areas = QList<QList<double>>;

    // What the main cat uses of the desktop; the hub hands it in.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat's stack
        Preferences* defaults = nullptr;
        Random* random = nullptr;
        const Clock* clock = nullptr;
        const AccessibilitySettings* accessibility = nullptr;
        CatRecordStore* records = nullptr;
        StudyMode* study = nullptr;
        Visibility* visibility = nullptr;
        CornerHideOut* corner = nullptr;
        MainPanel* panel = nullptr;
        GroundLayering* ground = nullptr;
        DeskSounds* sounds = nullptr;
        ToyPlay* toys = nullptr;
        KeyboardPlay* keyboard = nullptr;
        CursorHunt* cursorHunt = nullptr;
        CaptureStreaming* streaming = nullptr;
        // Focus sessions, break and reminder motions, the work scene and its prop's answers, notes dropped on
        // the cat.
        PlannerHooks* planner = nullptr;
        // The companions, as they concern the main cat: followers, visits and company, the idle routine,
        // strokes and the companions' wardrobes.
        CatWalks* walks = nullptr;
        CatVisits* visits = nullptr;
        IdleRoutine* routine = nullptr;
        CatBonds* bonds = nullptr;
        CatRoster* roster = nullptr;
        // The pibbin corner's visit (made after the main cat).
        std::function<void(int token)> playCornerVisit;
        std::function<void()> dropCornerVisit;
        std::function<bool()> pibbinCornerVisit;
        // The status menu or a context menu is open; the desktop loop hunts the pointer (made after the
        // main cat); the mouse buttons held anywhere.
        std::function<bool()> menuOpen;
        std::function<bool()> pointerHunting;
        std::function<int()> pressedMouseButtons;
    };

    MainCat(Desk desk, QObject* parent);
    void installPageHandlers(PetPage& page);
    // "automatic", "idleSleepSeconds", "clickThrough".
    void readSwitches(Preferences* defaults);

    // Tells a restarted page the nap it is in.
    void resendNap();

    // The keyboard skin's area the page reports while one is out.
    const std::optional<Rect>& keyboardArea() const override { return keyboard; }

    // Press, drag and release.
    bool isInteracting() const { return hold.isHeld(); }
    const CatDrag& drag() const { return hold; }
    double lastInteractionAt() const { return lastInteraction; }
    void noteInteraction(double at) override { lastInteraction = at; }
    bool clickThrough() const { return passThrough; }
    // Flips click-through and stores it under "clickThrough".
    void toggleClickThrough();

    bool isFree(CatHolds asked) const override { return !holds(asked); }
    // Those of `asked` that hold the cat now.
    CatHolds holds(CatHolds asked) const;

    // Naps, walks and named actions.
    const CatNap& nap() const { return sleepState; }
    const SleepStage& sleepStage() const { return sleepState.stage(); }
    bool isAwake() const { return sleepState.isAwake(); }
    void wake() override { setSleeping(false, false); }
    // Ends a yawn into an automatic nap.
    void wakeFromAutomaticYawn() override;
    // Turns to an agent notice: a walk stops, the cat wakes, the idle routine leaves it alone for its quiet
    // time.
    void turnToNotice() override;
    // Before a meal: out of the corner and study, a walk, performance, visit or follow stopped, awake.
    void readyForFood();
    // Called back by a sound: out of the corner and study, no longer hidden by the user, awake.
    void recall();
    // A keyboard comes out: no longer hidden by the user, awake, its walk and toy put away.
    void comeToKeyboard() override;
    // A toy comes out: no longer hidden by the user, awake, its walk and keyboard put away.
    void comeToToy() override;
    // Asleep (not yawning) and on screen.
    bool asleepOnScreen() const;
    // The pointer at `mouse` is near the toy of the shown cat.
    bool pointerNearToy(Point mouse) const;
    int sleepToken() const { return sleepState.token(); }
    DeskIdleSleep idleSleep() const { return idleNap; }
    bool isAutomatic() const { return automatic; }
    std::optional<double> automaticNapEndsAt() const { return sleepState.automaticEnd(); }
    void setSleeping(bool sleeping, bool automatic);
    void toggleSleep() override;
    void stopWalk(bool preservingDrag) override;
    void toggleWalk() override;
    // A named action: "walk", "run", "sprint", or a performance ("profession" only when worn).
    void playAction(const QString& name);
    void stopPerformance();
    void resumeManualAction();
    void toggleAutomatic();
    void setIdleSleep(DeskIdleSleep delay);
    void setWearingProfession(bool wearing, const QUuid& cat);
    void refreshWardrobes();
    const std::optional<Patrol>& patrol() const override { return walk; }
    std::optional<int> performanceToken() const { return performance; }
    const std::optional<QString>& nextManualAction() const { return queuedAction; }
    int generation() const { return tokens; }
    int takeGeneration() override { return ++tokens; }
    void startPatrol(const Patrol& patrol) override { walk = patrol; }
    void dropPatrol() { walk.reset(); }
    double nextWalk() const { return walkAt; }
    void scheduleWalk(bool first) override;
    // Starts a walk record with the next token, for walks others start; answers the token.
    int beginWalk(const QString& action, Point start, const Rect& screen) override;
    // A follow walk under way stops where it is.
    void stopFollowWalk();

    // The input view's callbacks.
    void installInputCallbacks();
    void petPressed(bool onProp);
    void petMoved(Point origin, Point mouse, const PetInputView::Drag& drag);
    void petReleased(const PetInputView::Release& release);
    bool petPropHit(Point point) const;
    void petPropEvent(const QString& type, Point point);
    void petShowMenu(Point point);

    // A menu's commands for the main cat.
    void describe(PetMenuState& state) const override;
    std::optional<Rect> contextMenuHead() const override;
    void stroke() override;
    void meow() override;
    void reload() override;
    void playHat(bool flag) override;
    void playProfession() override;
    void giveNest(DeskNest nest) override;
    void moveTo(const ScreenInfo& screen) override;

    // What the cats' shared areas ask of it.
    bool onScreen() const override;
    void walkTo(const QString& action, Point destination, const Rect& area) override;
    void stopWalking() override;
    void savePlace() override;

    // What the desk activities ask of it.
    bool waitForCornerArrival(std::function<void()> again) override;
    void callOut() override;
    void comeToStudy() override;
    void recallForNotice() override;
    std::optional<QJsonObject> strokeSample(Point position, double height, double at) override;
    bool resetStroke() override;
    bool availableForWalk() const override;

    // The pointer went down on a hat and has not let go.
    bool isHoldingHat() const { return holdingHat; }

signals:
    // What the menus and the settings show of the cat changed.
    void menuStateChanged();
    void settingsOptionsChanged();
    // The user asked for the cat's context menu at `point`, or the desk prop's focus mat was clicked.
    void contextMenuRequested(Point point);
    void focusCenterRequested();

private:
    void handleFrame(const QJsonObject& body, bool hatsAppeared);
    void handleFinished(const QJsonObject& body);
    void performanceFinished(const QJsonObject& body);
    void napStarted(const QJsonObject& body);
    // Clears the user's hiding before a command that shows the cat.
    void unhide();

    Desk desk;
    DeskCat& cat;
    bool holdingHat = false;
    std::optional<Rect> keyboard;

    CatDrag hold;
    double lastInteraction = 0;
    bool passThrough = false;

    CatNap sleepState;
    DeskIdleSleep idleNap = DeskIdleSleep::thirtySeconds;
    bool automatic = true;
    std::optional<Patrol> walk;
    std::optional<int> performance;
    std::optional<QString> queuedAction;
    int tokens = 0; // the last run or performance token
    double walkAt = INFINITY;
};
