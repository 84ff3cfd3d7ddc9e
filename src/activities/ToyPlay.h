#pragma once

#include "activities/model/DeskActivityReport.h"
#include "activities/model/DeskToy.h"
#include "platform/Geometry.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class DeskCat;
class GlobalInput;

// Toys and pointer play with the main cat: the toy that is out, the cursor toy, mouse clicks and the
// pointer's activity. Not built yet beyond the activity report: no toy is ever out.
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
    };

    explicit ToyPlay(Desk desk, QObject* parent = nullptr);

    // The global mouse-down monitor.
    void monitorMouseClicks();
    bool hasMouseClickMonitor() const { return mouseClickMonitor != nullptr; }
    // Quitting: the monitor stops.
    void stop() { mouseClickMonitor.reset(); }

    const std::optional<DeskToy>& activeToy() const { return toy; }
    void pickToy(DeskToy) {}
    void clearToy() {}
    // Menu action; `representedObject` is the toy's raw value.
    void pickFromMenu(const QVariant& /*representedObject*/) {}
    // Puts a cursor toy away, telling the page.
    void dropCursorToy();
    // The pen came near: the cursor toy and the stroke end.
    void penNearby();
    // `button` 0 is the left button, 1 any other.
    void playMouseClick(int /*button*/, Point /*at*/, bool /*onPet*/) {}
    void updatePointerPlay(Point /*local*/, Point /*mouse*/, double /*at*/, bool /*canTouch*/,
                           bool /*onHead*/)
    {
    }
    // The cursor toy is put away and the page told.
    void clearCursorToy();
    // `local` in panel coordinates.
    bool nearPet(Point /*local*/) const { return false; }
    // The desktop loop's step: whether the user is active, and the pointer's direction for the page.
    void updateDesktopActivity(double at, Point mouse, double systemIdle, bool hunting);

    // Sets the toy that is out; for test rigs (no toy comes out yet).
    void restore(std::optional<DeskToy> out) { toy = out; }

private:
    Desk desk;
    std::optional<DeskToy> toy;
    std::optional<Point> cursorToyPoint;
    std::shared_ptr<void> mouseClickMonitor;
};
