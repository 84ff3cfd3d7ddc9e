// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "pet/DesktopServices.h"
#include "pet/cat/CatCorner.h"
#include "pet/cat/CatHideOut.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "platform/Screens.h"

#include <QJsonValue>
#include <QObject>

#include <functional>
#include <optional>

class CatPanelPlace;
class CatRecordStore;
class CatRoster;
class CatWalker;
class DeskCat;
class GroundLayering;
class Panel;
class PlannerHooks;
class Visibility;

// The main cat's hide-out in the screen corner: tucking in, peeking out, leaving, and the page's corner
// motions. Where the cat is tucked and the motion playing are its DeskCat's corner state.
class CornerHideOut : public QObject, public CatHideOut {
    Q_OBJECT
public:
    // What the hide-out uses of the desktop; the hub hands it in. What it tells the main cat and the
    // planner are its signals.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat: its panel, page and corner state
        // The clock, random numbers, the screens, the mouse buttons held anywhere.
        DesktopServices services;
        CatRecordStore* records = nullptr;
        Visibility* visibility = nullptr;
        GroundLayering* ground = nullptr;
        DeskActivities activities;    // the key monitor follows a tucked cat
        CatRoster* roster = nullptr;  // the companions come out when the status menu calls the cats
        CatWalker* mainCat = nullptr; // what the main cat is doing (held by the user)
        // Made after the hide-out: the main panel (keeping an origin of its size inside an area), the
        // planner (a reminder motion waiting for the cat starts; when the running one ends).
        std::function<CatPanelPlace&()> panel;
        std::function<PlannerHooks&()> planner;
    };
    CornerHideOut(Desk desk, QObject* parent);

    // The cat is tucked in the corner (perhaps shown for a reminder).
    bool isInCorner() const override { return corner.has_value(); }
    // Tucked and not brought out for a reminder.
    bool hiddenInCorner() const override { return corner && !revealReminderCat; }
    bool revealsReminderCat() const override { return revealReminderCat; }
    const std::optional<DeskCatCorner::Animation>& animation() const override { return shared.animation(); }

    // Called out of the corner by a notice: it comes out when it may.
    void recallForNotice();
    bool canRevealCorner() const override;
    bool showingCornerPeek() const;
    void startCornerAnimation(DeskCatCorner::Motion motion, DeskCatCorner::Reason reason,
                              std::optional<ScreenInfo> on, std::optional<Point> from) override;
    void finishCornerAnimation();
    void pollCorner(double at, Point mouse, bool allowed, bool ownsApproach);
    void clearCornerAnimation() override;
    void placeOutsideCorner();
    void tuckCat(const ScreenInfo& screen);
    void leaveCorner(bool animated, DeskCatCorner::Reason reason);
    // Brings the cat out for a caller that needs it: true when `arrival` will run once the enter motion
    // arrives; false when the caller should leave the corner at once and act.
    bool waitForCornerArrival(std::function<void()> arrival);
    // The status-menu command that calls every tucked cat out.
    void callTuckedCats();
    // The cat is brought out (of its corner or from being hidden) only for a reminder motion.
    void setRevealsReminderCat(bool reveal) override { revealReminderCat = reveal; }
    // A cat brought out for a reminder goes back: a tucked one into its corner, with the exit motion when
    // `animate` and it may be revealed, else at once to the peek origin; then its visibility is re-applied.
    void returnFromReminder(bool animate) override;

signals:
    // The cat went into or out of its corner: a reminder motion under way ends.
    void reminderInterrupted();
    // The cat goes into its corner (it stops playing and wakes).
    void tucking();
    // The cat came out of its corner, with the enter motion when `animated`.
    void cameOut(bool animated);

private:
    std::optional<ScreenInfo> screenNear(Point point) const;

    Desk desk;
    DeskCat& cat;
    std::optional<DeskCatCorner>& corner;
    CatCorner shared;
    bool revealReminderCat = false;
};
