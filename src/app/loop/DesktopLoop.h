// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/DeskActivities.h"
#include "activities/model/DeskMouseHunt.h"
#include "app/maincat/MainCatAreas.h"
#include "pet/DesktopServices.h"
#include "platform/Geometry.h"
#include "society/DeskSociety.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AgentNotices;
class CatMenus;
class CatRecordStore;
class GroundLayering;
class PlannerHooks;
class QTimer;

// The desktop loop: one repeating timer whose interval follows what is on the desktop, and the tick that
// advances the monitors, the corner, the ground and the pointer over the cats.
class DesktopLoop : public QObject {
    Q_OBJECT
public:
    // What the tick advances and asks; the hub hands it in.
    struct Desk {
        MainCatAreas main; // its panel, input view, page and shapes, the corner and whether it shows
        // The clock, the screens and the global input (none: no buttons, no idle time, no activity monitor).
        DesktopServices services;
        CatRecordStore* records = nullptr;
        GroundLayering* ground = nullptr;
        DeskActivities activities;
        AgentNotices* agents = nullptr;
        PlannerHooks* planner = nullptr;
        DeskSociety society; // the companions, bonds, the idle routine and the pibbin corner
        // The menus and the control center (made after the loop): what is open and takes the pointer.
        std::function<CatMenus&()> menus;
    };

    DesktopLoop(Desk desk, QObject* parent);

    // The timer's interval in seconds by the first rule that applies; none while suspended.
    std::optional<double> desktopInterval() const;
    // Keeps the timer when its interval still holds, else replaces or removes it.
    void refreshDesktopTimer();
    // The same for a running timer; before the desktop starts there is none to refresh.
    void refreshRunningTimer();
    // Stops the timer for good (quitting): no timer after it.
    void stop();
    const QTimer* timer() const { return ticker; }
    // One tick of the desktop.
    void pollDesktop();

    // The session is inactive or asleep: no ticks. Waking also ends the input idleness.
    bool isSuspended() const { return suspended; }
    void suspend() { suspended = true; }
    void resume();
    // No desktop input for a while: the loop rests.
    bool isInputIdle() const { return inputIdle; }
    void setInputIdle(bool idle) { inputIdle = idle; }
    // Whether the main cat hunts the pointer, kept in its state.
    bool isPointerHunting() const;
    void setPointerHunting(bool hunting);
    // Forgets a pointer shake in progress.
    void resetPointerHunt();
    const std::optional<Point>& lastMousePosition() const { return lastMouse; }
    void setLastMousePosition(std::optional<Point> point) { lastMouse = point; }

    // Where the pointer is beside the cat: "head", "above", "side" or "body" (`local` in panel points).
    static QString cursorZone(Point local, const QList<QList<double>>& hitAreas, double scale);
    // The pointer is beside or above the cat, close enough to be stalked.
    static bool cursorNear(Point local, const QString& zone, const QList<QList<double>>& hitAreas,
                           double scale);
    // Global input, read from the platform; none without a global input service.
    double systemIdleSeconds() const;
    int pressedMouseButtons() const;
    double lastInputReport() const { return lastReport; }

signals:
    // The cats stand where the ground put them this tick: an open context menu keeps clear of them.
    void groundUpdated();

private:
    struct Tick;
    void releaseExpiredGrip(Tick& tick);
    void pollCorners(Tick& tick);
    bool pollStudy(Tick& tick);
    void findPointerTarget(Tick& tick);
    void pollDeskProp(Tick& tick);
    bool pollCornerPeek(Tick& tick);
    void setClickThrough(Tick& tick);
    void pollCursorHunt(Tick& tick);
    void pollPointerPlay(Tick& tick);
    void reportActivity(Tick& tick);

    // At rest with the pointer still the timer slows down and input anywhere wakes it.
    bool restsStill(double interval);
    void wakeFromStill();
    void dropTimer();

    Desk desk;
    QPointer<QTimer> ticker;
    std::optional<Point> tickMouse;
    double stillSince = 0;
    std::shared_ptr<void> stillWatch;
    bool suspended = false;
    bool stopped = false;
    bool inputIdle = false;
    std::optional<Point> lastMouse;
    double lastReport = 0;
    double lastRoutineCheck = -INFINITY;
    DeskMouseHunt mouseHunt;
};
