// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanNotice.h"
#include "planner/views/DeskPlanDraft.h"
#include "platform/Geometry.h"

// What one task notice card shows: the first notice of a pass and how many came with it.
struct DeskNoticeCard {
    DeskPlanNotice notice;
    int count = 1;
    bool preview = false;
    // Where the card's more button leads.
    DeskPlanDraft::Destination otherDestination = DeskPlanDraft::Destination::countdowns;
};

// The borderless panel that carries a task notice card (DeskTaskNoticePanel on the desktop). This one
// shows nothing and has no height: the default stage's, and the base of test doubles.
class DeskNoticePanel {
public:
    virtual ~DeskNoticePanel() = default;
    // The card's height at `width`.
    virtual double fittingHeight(double width) const
    {
        (void)width;
        return 0;
    }
    // Shows the panel at `frame` (screen coordinates, y upwards) without taking focus.
    virtual void show(const Rect& frame) { (void)frame; }
    virtual void orderOut() {}
    // The panel is the key window.
    virtual bool isKey() const { return false; }
};
