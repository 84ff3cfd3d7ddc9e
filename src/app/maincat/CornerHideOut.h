#pragma once

#include "pet/cat/CatCorner.h"
#include "pet/cat/CatHideOut.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "platform/Screens.h"

#include <QJsonValue>
#include <QObject>

#include <functional>
#include <optional>

class CatRecordStore;
class Clock;
class DeskCat;
class GlobalInput;
class GroundLayering;
class Panel;
class Random;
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
        const Clock* clock = nullptr;
        Random* random = nullptr;
        CatRecordStore* records = nullptr;
        Screens* screens = nullptr;
        Visibility* visibility = nullptr;
        GroundLayering* ground = nullptr;
        GlobalInput* input = nullptr; // the mouse buttons held anywhere; none: no button held
        // Keeps a panel origin of the main panel's size inside an area (the panel is made after).
        std::function<Point(Point origin, const Rect& area)> clamp;
        // The planner: a reminder motion waiting for the cat starts (true when one did); when the running
        // one ends (0 while it waits).
        std::function<bool()> startWaitingReminder;
        std::function<double()> reminderMotionUntil;
        // The main cat is held by the user.
        std::function<bool()> interacting;
    };
    CornerHideOut(Desk desk, QObject* parent);

    // The cat is tucked in the corner (perhaps shown for a reminder).
    bool isInCorner() const override { return corner.has_value(); }
    // Tucked and not brought out for a reminder.
    bool hiddenInCorner() const { return corner && !revealReminderCat; }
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
    // The cat goes into its corner (it stops playing and wakes); it is tucked.
    void tucking();
    void tucked();
    // The cat came out of its corner, with the enter motion when `animated`.
    void cameOut(bool animated);
    // The status menu called the tucked cats out: the companions come too.
    void calledOut();

private:
    std::optional<ScreenInfo> screenNear(Point point) const;

    Desk desk;
    DeskCat& cat;
    std::optional<DeskCatCorner>& corner;
    CatCorner shared;
    bool revealReminderCat = false;
};
