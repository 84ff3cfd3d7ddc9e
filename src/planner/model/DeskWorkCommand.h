// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

#include <variant>

// One command about the focus session or the water reminder, as the menus' one perform gives the
// planner the focus commands of any menu or page. Commands carry no equality: each is acted on once.
struct DeskWorkCommand {
    // Starts a session of that many minutes with that title; none keeps the title the session has.
    struct Start {
        int minutes = 0;
        std::optional<QString> title;
    };
    // Answers the water invitation: drank (true) or later (false).
    struct WaterResponse {
        bool confirmed = false;
    };
    // Parks a thought in the planner while a session runs.
    struct ParkThought {
        QString text;
    };
    // Pauses the running session or resumes the paused one.
    struct Pause {};
    struct End {};
    struct TakeBreak {};
    // Another 5-minute session with the current title.
    struct Extend {};
    // Opens the planner at its water reminders.
    struct WaterSettings {};
    // Opens the planner at its to-dos.
    struct OpenPlan {};
    // Pets the main cat.
    struct Stroke {};

    using Value = std::variant<Start, WaterResponse, ParkThought, Pause, End, TakeBreak, Extend,
                               WaterSettings, OpenPlan, Stroke>;

    DeskWorkCommand(Value value) : value(std::move(value)) {} // NOLINT(google-explicit-constructor)

    Value value;
};
