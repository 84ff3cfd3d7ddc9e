// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/DeskPlanStage.h"
#include "planner/model/DeskPlan.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/views/DeskPlanDraft.h"
#include "platform/Geometry.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class DeskMoments;
class HotKeys;
class Screens;
class Workspace;

// The planner controller: the plan store, the task notice card and the two hot keys. What it tells goes
// out as its signals; what it asks of the desktop, its stage answers (none: a controller alone). It owns
// the store and answers the store's gates.
class DeskPlanController : public QObject, private DeskPlanGates {
    Q_OBJECT
    // First: the draft starts at the store's now.
    DeskPlan& store_;

public:
    // What the controller follows and asks; each may be none.
    struct Desk {
        DeskPlanStage* stage = nullptr;
        // The desktop asleep and awake: the store suspended and the card closed meanwhile.
        const DeskMoments* moments = nullptr;
        // Clock and time-zone changes.
        Workspace* workspace = nullptr;
        // Where cards go.
        Screens* screens = nullptr;
        HotKeys* hotKeys = nullptr;
    };

    // On a new plan store.
    explicit DeskPlanController(QObject* parent = nullptr);
    // Takes the plan store (not null) and owns it.
    explicit DeskPlanController(DeskPlan* store, QObject* parent = nullptr);
    // With the card's dismissal timer (none: a QTimer).
    DeskPlanController(DeskPlan* store, std::unique_ptr<DeskPlanTimer> dismissTimer,
                       QObject* parent = nullptr);
    ~DeskPlanController() override;

    DeskPlan& store() const { return store_; }
    DeskPlanDraft* const draft = new DeskPlanDraft(store_.now(), this);

    // Seconds an untouched card stays.
    double noticeLifetime = 22;
    // The card's design width and the margins around it, in points.
    static constexpr double cardWidth = 348;

    // Follows what `desk` names, registers the two hot keys, then runs the first due pass. The workspace
    // counts as awake until the moments say otherwise.
    void start(const Desk& desk);
    void start();
    // Releases the hot keys and the observers and closes the card.
    void stop();
    // The desktop is awake, as the moments last told.
    bool workspaceActive() const { return awake; }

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

    // Where a card of `height` goes on a screen's visible frame, beside the cat's window when it is there.
    static Rect placeCard(const Rect& visible, double height, const std::optional<Rect>& pet);
    // The card's width on a screen's visible frame.
    static double cardWidthOn(const Rect& visible);

signals:
    // The planner page opens on the cat that carries notes (none: the owner's choice).
    void opened(const std::optional<QUuid>& noteRecipient);
    // A water invitation fell due outside a card.
    void waterDue();
    // A reminder motion on the cat it names (none: the main cat).
    void motionRequested(DeskReminderMotion motion, const std::optional<QUuid>& cat);
    // A countdown's card came up.
    void countdownDue();
    // What reminds now ends: do-not-disturb, the desktop asleep, the water card answered.
    void motionsSuppressed();
    // Do-not-disturb was flipped.
    void quietChanged();

private:
    DeskPlanGate timedGate() const override;
    bool waterGate() const override;
    void setAwake(bool awake);
    void present(const QList<DeskPlanNotice>& notices, bool preview);
    void reconcile();
    void openPlan(DeskPlanDraft::Destination destination);
    // Snoozes or completes the card's to-do; keeps the card and opens the to-dos when the store refuses.
    void settleItem(bool complete);
    void updateNoticeTimeout();
    void scheduleDismiss(double seconds);
    void cancelDismiss();
    bool allowed() const { return stage->presentationAllowed(); }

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
    DeskPlanStage* stage;
    Screens* screens = nullptr;
    bool awake = true;
    QList<QMetaObject::Connection> observers;
};
