// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"

#include <QList>
#include <QObject>

#include <functional>

class Screens;
class Workspace;

// The desktop's own moments, told by the hub and, once the desktop has started, by the platform's events
// it watches: an area that cares connects to them when it is made. It also keeps two facts of the desktop
// that areas made before their teller read.
class DeskMoments : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Tells the platform's events as moments from now until quitting.
    void watch(Screens* screens, Workspace* workspace);

    // Do-not-disturb, as the planner keeps it (off until it tells).
    bool quiet() const { return quiet_; }
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Whether a window of the desktop's own above the cats takes the pointer at a point, as the control
    // center tells (none without it).
    bool coversPointer(Point point) const { return pointerCover && pointerCover(point); }
    void setPointerCover(std::function<bool(Point)> cover) { pointerCover = std::move(cover); }

signals:
    // The desktop starts: each area reads its stored switches (a value of another type counts as missing).
    void starting();
    // The displays were added, removed or moved (once the desktop has started, until quitting).
    void displaysChanged();
    // The machine or its screens woke, the session came back, or the clock, time zone or day changed: what
    // the cats wear is chosen again.
    void dayChanged();
    // Another space or application became active: full-screen windows are looked for again.
    void applicationChanged();
    // The workspace turned active or inactive (told once a flip); the hub tells it on as the two below.
    void activeChanged(bool active);
    // The session went inactive or the machine sleeps; the session is active again or the machine woke.
    void workspaceAsleep();
    void workspaceAwake();
    // The application quits: every area stops what runs (once, before the records are written).
    void quitting();
    // The main cat's page started and was told everything it shows.
    void rendererReady();

private:
    QList<QMetaObject::Connection> observers;
    bool quiet_ = false;
    std::function<bool(Point)> pointerCover;
};
