#pragma once

#include <QString>

#include <optional>

// One agent hook event as the inbox reads it from the spool folder.
struct DeskAgentEvent {
    // Codex only: the client's thread id.
    std::optional<QString> threadID;
    // Wall-clock seconds since 1970 when the hook ran.
    double time = 0;
};
