// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskActivityReport.h"
#include "activities/model/DeskToy.h"
#include "pet/DesktopServices.h"
#include "pet/cat/MainCatRoles.h"
#include "platform/Geometry.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CatRecords;
class CursorHunt;
class KeyboardPlay;
class TabletPen;
class QJsonObject;

// Toys and pointer play with the main cat: the toy that is out, the cursor toy, petting strokes, mouse
// clicks near the cat and the pointer's activity.
class ToyPlay : public QObject {
    Q_OBJECT
public:
    // What play uses of the desktop.
    struct Desk {
        // The main cat: its panel, page and hit areas, whether it is free to play, its strokes and walks,
        // and its panel sized to the toy.
        MainCatRoles main;
        DesktopServices services;      // the global mouse monitor
        CatRecords* records = nullptr; // the look's cursor, the scale
        KeyboardPlay* keyboard = nullptr;
        // The pen's clicks are not mouse clicks while it is followed.
        const TabletPen* tablet = nullptr;
        // A mouse button resets the hunt.
        CursorHunt* cursorHunt = nullptr;
        // The control window covers the pointer there.
    };

    explicit ToyPlay(Desk desk, QObject* parent = nullptr);

    // The global mouse-down monitor.
    void monitorMouseClicks();
    // Quitting: the monitor stops.
    void stop() { mouseClickMonitor.reset(); }

    const std::optional<DeskToy>& activeToy() const { return toy; }
    void pickToy(DeskToy toy);
    void clearToy();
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
    // The desktop loop's report of the user's activity: an active user wakes the cat from an automatic
    // yawn, and the page is told the activity and the pointer's direction.
    void showDesktopActivity(const DeskActivityReport::Result& report, Point mouse, bool hunting);

signals:
    // The toy was put away: its chewing ends.
    void toyPutAway();

private:
    void endStroke();
    double scale() const;
    bool strokeCursor() const;

    Desk desk;
    std::optional<DeskToy> toy;
    std::optional<Point> cursorToyPoint;
    // A stroke sample went to the page since the stroke last ended here.
    bool stroking = false;
    std::shared_ptr<void> mouseClickMonitor;
};
