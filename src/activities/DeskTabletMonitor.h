// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskTabletPen.h"
#include "activities/model/DeskTabletSample.h"

#include <QObject>

#include <memory>
#include <optional>

class Clock;
class GlobalInput;
struct TabletEvent;

// The tablet-pen monitor: watches the pens (and, while a pen sample exists, the mouse) through the global
// input and keeps the current pen sample.
class DeskTabletMonitor : public QObject {
    Q_OBJECT
public:
    // Without `input` the monitor never sees a pen; without `clock` it never starts.
    DeskTabletMonitor(GlobalInput* input, const Clock* clock, QObject* parent = nullptr);

    // Starts watching; nothing when already started.
    void start();
    // Stops watching and forgets the pen.
    void stop();
    bool isStarted() const { return monitor != nullptr; }
    // Forgets the pen.
    void reset();
    // The current sample at uptime `at`, or none; 8 s without a pen event forgets the pen.
    std::optional<DeskTabletSample> current(double at);

private:
    void receive(const TabletEvent& event);
    void watchMouse();

    GlobalInput* input;
    const Clock* clock;
    std::shared_ptr<void> monitor;
    DeskTabletPen pen;
};
