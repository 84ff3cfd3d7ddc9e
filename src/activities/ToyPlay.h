#pragma once

#include "activities/model/DeskActivityReport.h"
#include "activities/model/DeskToy.h"
#include "platform/Geometry.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CatRecords;
class DeskCat;
class GlobalInput;
class KeyboardPlay;
class QJsonObject;

// Toys and pointer play with the main cat: the toy that is out, the cursor toy, petting strokes, mouse
// clicks near the cat and the pointer's activity.
class ToyPlay : public QObject {
    Q_OBJECT
public:
    // What play uses of the desktop.
    struct Desk {
        DeskCat* cat = nullptr; // the main cat: its panel and page
        GlobalInput* input = nullptr;
        // The pen is followed (its clicks are not mouse clicks).
        std::function<bool()> followsTablet;
        std::function<void()> resetCursorHunt;
        // A stroke on the cat ends; true when one was under way.
        std::function<bool()> resetStroke;
        // The desktop loop's and the cat's fields the activity report reads and writes.
        std::function<DeskActivityReport::State()> activity;
        std::function<void(const DeskActivityReport::State&)> setActivity;
        std::function<bool()> catAwake;
        // The user is active: a cat yawning on its way to sleep wakes.
        std::function<void()> wakeFromYawn;
        std::function<void()> refreshDesktopTimer;
        std::function<double()> scale;

        CatRecords* records = nullptr; // the look's cursor
        KeyboardPlay* keyboard = nullptr;
        // The cat is shown by the visibility rules; awake; pressed or dragged; click-through is on.
        std::function<bool()> showingPet;
        std::function<bool()> interacting;
        std::function<bool()> clickThrough;
        // The status menu or a context menu is open; a focus session is active; a walk or patrol runs.
        std::function<bool()> menuOpen;
        std::function<bool()> focusActive;
        std::function<bool()> walking;
        // The main cat takes part in a visit or meeting.
        std::function<bool()> visiting;
        // The control window covers the pointer there.
        std::function<bool(Point)> blocksPetInput;
        // The desk keyboard's area in panel points; none without a keyboard.
        std::function<std::optional<Rect>()> keyboardArea;
        // A stroke sample at a panel point; none while throttled.
        std::function<std::optional<QJsonObject>(Point, double height, double at)> strokeSample;
        // Bringing a toy out: waits for a cat on its way out of the corner (true: `again` runs on
        // arrival), calls the cat out of the corner and study, shows, wakes and stops it, puts a keyboard
        // away.
        std::function<bool(std::function<void()> again)> waitForCornerArrival;
        std::function<void()> recall;
        std::function<void()> bringCatOut;
        // The panel takes the size of what is out, saving its place.
        std::function<void()> resizeOverlay;
        std::function<void()> stopChew;
        // The next automatic walk is due after the usual pause.
        std::function<void()> scheduleWalk;
    };

    explicit ToyPlay(Desk desk, QObject* parent = nullptr);

    // The global mouse-down monitor.
    void monitorMouseClicks();
    bool hasMouseClickMonitor() const { return mouseClickMonitor != nullptr; }
    // Quitting: the monitor stops.
    void stop() { mouseClickMonitor.reset(); }

    const std::optional<DeskToy>& activeToy() const { return toy; }
    void pickToy(DeskToy toy);
    void clearToy();
    // Menu action; `representedObject` is the toy's raw value.
    void pickFromMenu(const QVariant& representedObject);
    // Puts a cursor toy away, telling the page.
    void dropCursorToy();
    // The pen came near: the cursor toy and the stroke end.
    void penNearby();
    // `button` 0 is the left button, 1 any other.
    void playMouseClick(int button, Point at, bool onPet);
    // The pointer over the cat: the toy cursor aimed, petting strokes. `local` in panel points.
    void updatePointerPlay(Point local, Point mouse, double at, bool canTouch, bool onHead);
    // `local` in panel coordinates: within reach of the head or body.
    bool nearPet(Point local) const;
    // The cat is free to play with the pointer.
    bool canPlayWithPointer() const;
    // The desktop loop's step: whether the user is active, and the pointer's direction for the page.
    void updateDesktopActivity(double at, Point mouse, double systemIdle, bool hunting);

    // Sets the toy that is out without telling the page; for test rigs.
    void restore(std::optional<DeskToy> out) { toy = out; }

private:
    void endStroke();
    bool strokeCursor() const;

    Desk desk;
    std::optional<DeskToy> toy;
    std::optional<Point> cursorToyPoint;
    // A stroke sample went to the page since the stroke last ended here.
    bool stroking = false;
    std::shared_ptr<void> mouseClickMonitor;
};
