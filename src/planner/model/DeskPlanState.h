#pragma once

#include <optional>

// What the desktop reads of the plan's state.
struct DeskPlanState {
    // Do-not-disturb: the cats are not shown and corner peeks do not start.
    bool quiet = false;
    // Whether reminders may interrupt a focus session; none when never set.
    std::optional<bool> interruptFocus;

    bool operator==(const DeskPlanState&) const = default;
};
