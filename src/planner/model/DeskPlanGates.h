// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskPlanRules.h"

// What the plan store asks before a due pass presents anything; the store's owner answers.
class DeskPlanGates {
public:
    virtual ~DeskPlanGates() = default;
    // Whether to-do and countdown notices may be presented now, in a moment, or not at all.
    virtual DeskPlanGate timedGate() const = 0;
    // Whether a water invitation may be presented now.
    virtual bool waterGate() const = 0;
};
