// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>

#include <functional>

// The plan store's single one-shot wake-up. The store owns it, so it never fires for a store that is gone;
// tests replace it with one they fire by hand.
class DeskPlanTimer {
public:
    virtual ~DeskPlanTimer() = default;
    // Replaces any armed wake-up: `fire` runs once, on this thread, `seconds` from now within `tolerance`.
    virtual void arm(double seconds, double tolerance, std::function<void()> fire) = 0;
    virtual void disarm() = 0;
};

// On a QTimer of the thread it was made on.
class DeskPlanQtTimer final : public DeskPlanTimer {
public:
    DeskPlanQtTimer();
    void arm(double seconds, double tolerance, std::function<void()> fire) override;
    void disarm() override;

private:
    QTimer timer;
    std::function<void()> action;
};
