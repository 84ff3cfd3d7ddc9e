#pragma once

#include "center/model/DeskCenterPage.h"
#include "pet/cat/CatHolds.h"
#include "planner/DeskPlanController.h"
#include "planner/DeskWorkProp.h"
#include "planner/model/DeskFocus.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/model/DeskWorkCommand.h"
#include "planner/model/DeskWorkSession.h"

#include <QObject>

#include <functional>
#include <optional>

class AccessibilitySettings;
class CatRecords;
class CatRoster;
class CatVisits;
class CatWalks;
class Clock;
class CatHideOut;
class DeskCat;
class DeskSounds;
class GlobalInput;
class HotKeys;
class IdleRoutine;
class KeyboardPlay;
class PetPage;
class Preferences;
class QMenu;
class Screens;
class StudyMode;
class ToyPlay;
class UrlOpener;
class CatVisibility;
class Workspace;

// The planner on the desktop: the plan controller's callbacks, focus sessions, the desk prop and its
// scenes, water invitations and reminder motions.
class PlannerHooks : public QObject {
    Q_OBJECT
public:
    // What the planner uses of the desktop; the hub hands it in.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat's stack
        Preferences* defaults = nullptr;
        Clock* clock = nullptr;
        Clock* planClock = nullptr; // the plan store's; the system's without one
        Screens* screens = nullptr;
        Workspace* workspace = nullptr;
        HotKeys* hotKeys = nullptr;
        AccessibilitySettings* accessibility = nullptr;
        UrlOpener* urls = nullptr;
        CatRecords* records = nullptr;
        StudyMode* study = nullptr;
        CatVisibility* visibility = nullptr;
        CatHideOut* corner = nullptr;
        KeyboardPlay* keyboard = nullptr;
        ToyPlay* toys = nullptr;
        DeskSounds* sounds = nullptr;
        GlobalInput* input = nullptr; // the mouse buttons held
        CatVisits* visits = nullptr;
        CatRoster* roster = nullptr;
        CatWalks* walks = nullptr;
        IdleRoutine* routine = nullptr;
        // The main cat, the menus, the control center and the workspace, as the planner asks of them.
        std::function<bool()> catInteracting;
        std::function<bool()> catAwake;
        // The main cat stops its walk, wakes, walks again in 16 to 24 s, notes the user at an uptime.
        std::function<void(bool preservingDrag)> stopWalk;
        std::function<void()> wake;
        std::function<void()> scheduleWalk;
        std::function<void(double at)> noteInteraction;
        // Plays a named action; the token of the performance it runs, if any.
        std::function<std::optional<int>(const QString& name)> playAction;
        // Pets the main cat as from a menu.
        std::function<void()> stroke;
        std::function<bool()> menuOpen;
        std::function<bool()> controlWindowShown;
        std::function<void(bool)> setWorkspaceActive;
    };

    PlannerHooks(Desk desk, QObject* parent);
    void installPageHandlers(PetPage& page);
    // "hideWorkProps".
    void readSwitches(Preferences* defaults);
    // The plan controller's callbacks; then it starts.
    void installPlannerCallbacks();

    DeskPlanController& today() { return plan; }
    DeskWorkProp& workProp() { return prop; }
    // The observable focus session the control center shows.
    DeskWorkSession& session() { return workSession; }
    // Do-not-disturb.
    bool quiet() const { return plan.plan.state().quiet; }
    const std::optional<DeskFocus>& focus() const { return focusSession; }
    bool showsWorkProps() const { return workProps; }
    // The focus clock's text for the status item; empty without a focus session.
    const QString& focusStatusText() const { return focusStatus; }
    // The session's label ("mm:ss" or "休息一下") as of the focus clock's last run; empty without one.
    const QString& focusLabel() const { return focusLabel_; }
    std::optional<int> breakMotionToken() const { return breakMotion; }
    // Which of the asked holds the planner puts on the main cat now: a focus session (running or paused),
    // a focus-break motion, a reminder motion.
    CatHolds holds(CatHolds asked) const;
    bool busy(CatHolds asked) const { return bool(holds(asked)); }
    // A focus session runs and is not paused.
    bool focusActive() const { return focusSession && focusSession->isActive(); }
    const std::optional<DeskReminderMotion>& reminderMotion() const { return motion; }
    double reminderMotionUntil() const { return motionUntil; }

    // The page (re)started; a page's performance ended.
    void pageStarted() { onFocusMat = true; }
    void resetWork();
    void performanceFinished(int token);
    // A walk or another action ends the focus-break motion.
    void endBreakMotion();
    // An expired reminder motion ends, except a drink waiting in the corner while the center is open.
    void endExpiredReminderMotion(double at);

    // Starts a session of one of the offered lengths unless one is running or paused; whether it started.
    // A title replaces the session's; none keeps it.
    bool startFocus(int minutes, const std::optional<QString>& title);
    // Pauses a running session or resumes a paused one; whether it did.
    bool toggleFocusPause();
    // Ends the focus session without a break.
    void endFocus();
    // Ends a finished session with the stretch; whether a session ended.
    bool takeFocusBreak();
    // Another 5 minutes with the session's title; whether it started.
    bool extendFocus();
    // A status-menu item of the focus submenu: its tag is the session's minutes.
    void focusFromMenu(int tag);
    void setFocusPose(bool on);
    void updateFocusClock();
    // Rebuilds the status menu's focus submenu; nothing without one.
    void updateFocusMenu(QMenu* submenu);
    bool performWork(const DeskWorkCommand& command);
    // The desk-prop scene now due ("focus", "water" or another value).
    QString workScene() const;
    void syncWorkScene();
    void updateWorkPropVisibility();
    // Shows or puts away the desk props and stores the choice under "hideWorkProps".
    void toggleWorkProps();
    // Opens the control center's focus page with its thought field asked for, while a focus session runs
    // and no password field takes the keys; whether it opened.
    bool openThoughtFromMenu();
    // Opens the planner on its to-dos; `noteRecipient` is the cat that carries notes (none: the owner's).
    void openToday(const std::optional<QUuid>& noteRecipient = std::nullopt);
    // Flips do-not-disturb in the plan.
    void toggleTodayQuiet();
    bool canAnimateWater() const;
    void inviteWater();
    bool respondToWater(bool confirmed);
    bool playReminderMotion(DeskReminderMotion motion, const std::optional<QUuid>& cat);
    void startReminderAnimation(DeskReminderMotion motion);
    // A reminder motion that waited for the cat to leave the corner starts now; whether one waited.
    bool startWaitingReminder();
    void endReminderMotion(bool animateReturn, bool keepWaterBowl);

    // Sets what running sessions and motions set; for test rigs.
    struct State {
        std::optional<std::optional<DeskFocus>> focus;
        std::optional<std::optional<int>> breakMotionToken;
        std::optional<std::optional<DeskReminderMotion>> reminderMotion;
        std::optional<double> reminderMotionUntil;
    };
    void restore(const State& state);

signals:
    // Do-not-disturb or the focus changed what the menus show.
    void menuStateChanged();
    // The status item's text changed.
    void statusTextChanged();
    // The control center opens on `page` for the cat; with `thought`, its thought field is asked for.
    void controlCenterRequested(const QUuid& cat, DeskCenterPage page, bool thought);
    void workPropsShownChanged(bool shown);

private:
    // What the desk prop last showed.
    struct RenderedWork {
        QString scene;
        QString phase;
        int progress = 0;
        bool showsProps = false;
        bool operator==(const RenderedWork&) const = default;
    };

    // Every change of the focus state goes here: the session model and an open context menu follow.
    void setFocus(const std::optional<DeskFocus>& focus);
    bool waterPending() const;

    Desk desk;
    DeskPlanController plan;
    DeskWorkSession workSession;
    DeskWorkProp prop;
    bool onFocusMat = true;
    std::optional<RenderedWork> renderedWork;
    bool workProps = true;
    std::optional<DeskFocus> focusSession;
    QString focusStatus;
    QString focusLabel_;
    std::optional<int> breakMotion;
    std::optional<DeskReminderMotion> motion;
    double motionUntil = 0;
};
