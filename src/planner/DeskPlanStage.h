// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/DeskNoticePanel.h"
#include "planner/model/DeskPlanRules.h"
#include "platform/Geometry.h"

#include <memory>
#include <optional>

// What the plan controller asks of the desktop it presents on. This one answers as a controller alone:
// everything may be presented, there is no cat, the thought key is declined and a card shows nothing.
class DeskPlanStage {
public:
    virtual ~DeskPlanStage() = default;
    // The master gate of every presentation.
    virtual bool presentationAllowed() const { return true; }
    // Whether to-do and countdown notices may be presented now, in a moment, or not at all.
    virtual DeskPlanGate timedPresentation() const { return DeskPlanGate::now; }
    virtual bool waterPresentation() const { return true; }
    // The cat's window a card goes beside; none when no cat is shown.
    virtual std::optional<Rect> petFrame() const { return std::nullopt; }
    // Control+Alt+J: whether the press was taken.
    virtual bool takeThoughtKey() { return false; }
    // The panel that carries a card.
    virtual std::unique_ptr<DeskNoticePanel> makePanel(const DeskNoticeCard& card)
    {
        (void)card;
        return std::make_unique<DeskNoticePanel>();
    }
};
