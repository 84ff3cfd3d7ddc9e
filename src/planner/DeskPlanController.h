// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/DeskNoticePanel.h"
#include "planner/DeskPlan.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/views/DeskPlanDraft.h"
#include "platform/Geometry.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class HotKeys;
class Screens;
class Workspace;

// The planner controller: the plan store, the task notice card, the two hot keys and the workspace's
// activity. Everything it shows outside the card goes through the callbacks, which the owner sets before
// `start`; each default keeps the controller usable alone.
class DeskPlanController : public QObject {
    Q_OBJECT
public:
    // On a new plan store.
    explicit DeskPlanController(QObject* parent = nullptr);
    // Takes the plan store (not null) and owns it.
    explicit DeskPlanController(DeskPlan* plan, QObject* parent = nullptr);
    // With the card's dismissal timer (none: a QTimer).
    DeskPlanController(DeskPlan* plan, std::unique_ptr<DeskPlanTimer> dismissTimer,
                       QObject* parent = nullptr);
    ~DeskPlanController() override;

    DeskPlan& plan;
    DeskPlanDraft* const draft = new DeskPlanDraft(plan.now(), this);

    // Seconds an untouched card stays.
    double noticeLifetime = 22;
    // The card's design width and the margins around it, in points.
    static constexpr double cardWidth = 348;

    // Wires the plan store, follows sleep, screen sleep, the session, clock and time-zone changes through
    // `workspace`, places cards on `screens`, registers the two hot keys on `hotKeys` (each may be none),
    // then runs the first due pass. The workspace counts as active until it reports otherwise.
    void start(Workspace* workspace = nullptr, Screens* screens = nullptr, HotKeys* hotKeys = nullptr);
    // Releases the hot keys and the observers and closes the card.
    void stop();
    // The system and the screens are awake and the user session is active.
    bool workspaceActive() const { return !systemAsleep && !screenAsleep && !sessionInactive; }

    // Opens the planner page on a section; `noteRecipient` is the cat that carries notes (none: the
    // owner's choice).
    void open(DeskPlanDraft::Destination destination, const std::optional<QUuid>& noteRecipient);
    const std::optional<QUuid>& noteRecipient() const { return recipient; }
    // Shows what a reminder looks like: the water card, or a note motion on `cat`.
    void preview(DeskReminderMotion motion, const std::optional<QUuid>& cat);
    bool canPreview() const;
    // Stores the text as a note carried by that cat; whether it was stored.
    bool capture(const QString& text, const QUuid& cat);
    // Closes the card; safe without one.
    void dismiss();
    bool hotKeyAvailable() const { return bool(hotKey); }
    bool thoughtHotKeyAvailable() const { return bool(thoughtHotKey); }

    // The card on screen: what it shows and where; none without one.
    const std::optional<DeskNoticeCard>& card() const { return shownCard; }
    std::optional<Rect> cardFrame() const { return shownFrame; }
    bool dismissPending() const { return dismissArmed; }
    // The card's buttons and its hover and key-window changes.
    void closeNotice() { dismiss(); }
    void showOtherNotices();
    void snoozeNotice();
    void noticePrimaryAction();
    void noticeHovered(bool inside);
    void noticeKeyChanged() { updateNoticeTimeout(); }

    // Makes the panel of each card; the default shows nothing.
    DeskNoticePanelFactory makePanel = [](const DeskNoticeCard&) {
        return std::make_unique<DeskNoticePanel>();
    };

    std::function<void(const std::optional<QUuid>& cat)> onOpen;
    // The master gate of every presentation.
    std::function<bool()> presentationAllowed;
    // Whether to-do and countdown notices may be presented now, in a moment, or not at all.
    std::function<DeskPlanGate()> timedPresentationAllowed;
    std::function<bool()> waterPresentationAllowed;
    std::function<void()> onWater;
    std::function<void(bool confirmed)> onWaterResponse;
    std::function<bool()> onThoughtShortcut;
    std::function<std::optional<Rect>()> petFrame;
    std::function<bool(DeskReminderMotion, const std::optional<QUuid>& cat)> onAnimation;
    std::function<void()> onCountdown;
    std::function<void()> onSuppressAnimation;
    std::function<void()> onQuietChange;
    // True when the system and the screens are awake and the user session is active.
    std::function<void(bool active)> onWorkspaceActivityChange;

    // Where a card of `height` goes on a screen's visible frame, beside the cat's window when it is there.
    static Rect placeCard(const Rect& visible, double height, const std::optional<Rect>& pet);
    // The card's width on a screen's visible frame.
    static double cardWidthOn(const Rect& visible);

private:
    enum class WorkspaceEvent {
        willSleep,
        didWake,
        screensDidSleep,
        screensDidWake,
        sessionDidResignActive,
        sessionDidBecomeActive
    };
    void workspaceChanged(WorkspaceEvent event);
    void present(const QList<DeskPlanNotice>& notices, bool preview);
    void reconcile();
    void openPlan(DeskPlanDraft::Destination destination);
    // Snoozes or completes the card's to-do; keeps the card and opens the to-dos when the store refuses.
    void settleItem(bool complete);
    void updateNoticeTimeout();
    void scheduleDismiss(double seconds);
    void cancelDismiss();
    bool allowed() const { return !presentationAllowed || presentationAllowed(); }
    void animate(DeskReminderMotion motion, const std::optional<QUuid>& cat);

    std::optional<QUuid> recipient;
    std::unique_ptr<DeskNoticePanel> reminder;
    // Counts the cards shown.
    quint64 presentation = 0;
    std::optional<DeskNoticeCard> shownCard;
    std::optional<Rect> shownFrame;
    bool pointerInNotice = false;
    std::unique_ptr<DeskPlanTimer> dismissTask;
    bool dismissArmed = false;
    std::shared_ptr<void> hotKey;
    std::shared_ptr<void> thoughtHotKey;
    Screens* screens = nullptr;
    bool sessionInactive = false;
    bool screenAsleep = false;
    bool systemAsleep = false;
    QList<QMetaObject::Connection> workspaceObservers;
};
