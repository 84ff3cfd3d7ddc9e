// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// The desktop's own moments, told by the hub: an area that cares connects to them when it is made.
class DeskMoments : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The desktop starts: each area reads its stored switches (a value of another type counts as missing).
    void starting();
    // The displays were added, removed or moved (once the desktop has started, until quitting).
    void displaysChanged();
    // The session went inactive or the machine sleeps; the session is active again or the machine woke.
    void workspaceAsleep();
    void workspaceAwake();
    // The application quits: every area stops what runs (once, before the records are written).
    void quitting();
    // The main cat's page started and was told everything it shows.
    void rendererReady();
};
