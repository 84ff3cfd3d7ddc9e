#pragma once

#include <QString>

#include <variant>

// One command about the focus session or the water reminder, sent by the control center.
struct DeskWorkCommand {
    enum class Kind {
        start,
        waterResponse,
        parkThought,
        pause,
        end,
        takeBreak,
        extend,
        waterSettings,
        openPlan,
        stroke
    };

    // start: the minutes and the title.
    struct Start {
        int minutes = 0;
        QString title;
    };

    Kind kind;
    // Start for start, bool (the user drank) for waterResponse, QString (the thought) for parkThought.
    std::variant<std::monostate, Start, bool, QString> value;
};
