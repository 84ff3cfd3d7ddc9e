// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "center/model/DeskCenterPage.h"
#include "pet/DesktopServices.h"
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

class CatHideOut;
class CatRecords;
class CatRoster;
class CatVisibility;
class CatVisits;
class CatWalker;
class DeskCat;
class IdleRoutine;
class PetPage;
class Preferences;

// The planner on the desktop: what the plan controller tells and asks, focus sessions, the desk prop and
// its scenes, water invitations and reminder motions.
class PlannerHooks : public QObject, private DeskPlanStage {
    Q_OBJECT
public:
    // What the planner uses of the desktop; the hub hands it in.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat's stack
        // The plan store's clock, the screens, workspace and hot keys it watches, links, the mouse buttons.
        DesktopServices services;
        CatRecords* records = nullptr;
        CatVisibility* visibility = nullptr;
        CatHideOut* corner = nullptr;
        // What the main cat is doing: whether it is free, waking it, its walks and actions.
        CatWalker* walker = nullptr;
        // The desk activities: the toy and keyboard put away for a focus session, a study closed for
        // do-not-disturb, the sounds.
        DeskActivities activities;
        // The cats by id (a note taken by the cat it is for), the companions' focus rest, their visits and
        // the routine's quiet time.
        CatRoster* roster = nullptr;
        CatVisits* visits = nullptr;
        IdleRoutine* routine = nullptr;
    };

    PlannerHooks(Desk desk, QObject* parent);
    // The desk prop's messages; the page's start and reload reset what it showed.
    void installPageHandlers(PetPage& page);
    // "hideWorkProps".
    void readSwitches(Preferences* defaults);
    // Starts the plan controller on the desktop.
    void start();

    DeskPlanController& today() { return today_; }
    DeskWorkProp& workProp() { return prop; }
    // The observable focus session the control center shows.
    DeskWorkSession& session() { return workSession; }
    // Do-not-disturb.
    bool quiet() const { return today_.store().state().quiet; }
    const std::optional<DeskFocus>& focus() const { return focusSession; }
    bool showsWorkProps() const { return workProps; }
    // The focus clock's text for the status item; empty without a focus session.
    const QString& focusStatusText() const { return focusStatus; }
    // The session's label ("mm:ss" or "休息一下") as of the focus clock's last run; empty without one.
    const QString& focusLabel() const { return focusLabel_; }
    // Which of the asked holds the planner puts on the main cat now: a focus session (running or paused,
    // or running only), a focus-break motion, a reminder motion.
    CatHolds holds(CatHolds asked) const;
    bool busy(CatHolds asked) const { return bool(holds(asked)); }
    // A focus session runs and is not paused.
    bool focusActive() const { return focusSession && focusSession->isActive(); }
    const std::optional<DeskReminderMotion>& reminderMotion() const { return motion; }
    double reminderMotionUntil() const { return motionUntil; }

    // A page's performance ended.
    void performanceFinished(int token);
    // A walk or another action ends the focus-break motion.
    void endBreakMotion();
    // An expired reminder motion ends, except a drink waiting in the corner while the control center is
    // open (`centerOpen`).
    void endExpiredReminderMotion(double at, bool centerOpen);

    // Starts a session of one of the offered lengths unless one is running or paused; whether it started.
    // A title replaces the session's; none keeps it.
    bool startFocus(int minutes, const std::optional<QString>& title);
    void updateFocusClock();
    // A focus command of any menu or page, from the menus' one perform; whether it did something.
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
    bool respondToWater(bool confirmed);
    // Plays a reminder motion on the main cat, or a note taken by the cat it names; whether it plays.
    bool playReminderMotion(DeskReminderMotion motion, const std::optional<QUuid>& cat);
    // A reminder motion that waited for the cat to leave the corner starts now; whether one waited.
    bool startWaitingReminder();
    void endReminderMotion(bool animateReturn, bool keepWaterBowl);

signals:
    // Do-not-disturb or the focus changed what the menus show.
    void menuStateChanged();
    // The status item's text changed.
    void statusTextChanged();
    // The control center opens on `page` for the cat; then, for a thought, its thought field is asked for.
    void controlCenterRequested(const QUuid& cat, DeskCenterPage page);
    void thoughtRequested();
    void workPropsShownChanged(bool shown);
    // A focus session ended: the main cat was with the user just now.
    void focusEnded();

private:
    // What the desk prop last showed.
    struct RenderedWork {
        QString scene;
        QString phase;
        int progress = 0;
        bool showsProps = false;
        bool operator==(const RenderedWork&) const = default;
    };

    // What the plan controller asks.
    bool presentationAllowed() const override;
    DeskPlanGate timedPresentation() const override;
    bool waterPresentation() const override;
    std::optional<Rect> petFrame() const override;
    bool takeThoughtKey() override { return openThoughtFromMenu(); }
    std::unique_ptr<DeskNoticePanel> makePanel(const DeskNoticeCard& card) override;
    // A countdown's card came up: the cat meows or peeks out of its corner.
    void callCountdown();
    // Do-not-disturb was flipped.
    void quietChanged();

    // Every change of the focus state goes here: the session model and an open context menu follow.
    void setFocus(const std::optional<DeskFocus>& focus);
    bool waterPending() const;
    bool toggleFocusPause();
    void endFocus();
    bool takeFocusBreak();
    void setFocusPose(bool on);
    void inviteWater();
    void startReminderAnimation(DeskReminderMotion motion);
    void resetWork();

    Desk desk;
    DeskPlanController today_;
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
