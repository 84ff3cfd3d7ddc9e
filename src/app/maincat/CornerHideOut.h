#pragma once

#include "pet/cat/CatCorner.h"
#include "pet/cat/CatHideOut.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "platform/Screens.h"

#include <QJsonValue>
#include <QObject>

#include <functional>
#include <optional>

class CaptureStreaming;
class CatRecordStore;
class Clock;
class DeskCat;
class GroundLayering;
class KeyboardPlay;
class Panel;
class PetPage;
class Random;
class ToyPlay;
class Visibility;

// The main cat's hide-out in the screen corner: tucking in, peeking out, leaving, and the page's corner
// motions. Where the cat is tucked and the motion playing are its DeskCat's corner state.
class CornerHideOut : public QObject, public CatHideOut {
    Q_OBJECT
public:
    // What the hide-out uses of the desktop; the hub hands it in.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat: its panel, page and corner state
        const Clock* clock = nullptr;
        Random* random = nullptr;
        CatRecordStore* records = nullptr;
        Visibility* visibility = nullptr;
        GroundLayering* ground = nullptr;
        CaptureStreaming* streaming = nullptr;
        ToyPlay* toys = nullptr;
        KeyboardPlay* keyboard = nullptr;
        std::function<std::optional<ScreenInfo>(Point)> screenNearPoint;
        // Keeps a panel origin inside an area.
        std::function<Point(Point origin, const Rect& area)> clamp;
        // The desktop loop: suspended; the mouse buttons held.
        std::function<bool()> suspended;
        std::function<int()> pressedMouseButtons;
        // The planner: do-not-disturb; a reminder motion waiting for the cat starts (true when one did);
        // when the running one ends (0 while it waits); it ends.
        std::function<bool()> quiet;
        std::function<bool()> startWaitingReminder;
        std::function<double()> reminderMotionUntil;
        std::function<void()> endReminderMotion;
        // The main cat: held by the user; wakes; notes the user; plans its next walk.
        std::function<bool()> interacting;
        std::function<void()> wake;
        std::function<void(double at)> noteInteraction;
        std::function<void()> scheduleWalk;
        // The companions: the main cat stops purring; its idle routine waits; the tucked ones come out.
        std::function<void()> stopPurr;
        std::function<void()> deferRoutine;
        std::function<void()> callCompanionsOut;
    };

    CornerHideOut(Desk desk, QObject* parent);
    void installPageHandlers(PetPage& page);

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

private:
    Desk desk;
    DeskCat& cat;
    std::optional<DeskCatCorner>& corner;
    CatCorner shared;
    bool revealReminderCat = false;
};
