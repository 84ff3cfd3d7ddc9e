#pragma once

#include "app/model/records/DeskRecordSupport.h"

// The state of one agent session as the user sees it. The raw value orders notices (highest first).
enum class DeskAgentStatus { working = 0, done = 1, failed = 2, waiting = 3 };

// The wire word: "working", "done", "failed" or "waiting".
inline QString key(DeskAgentStatus status)
{
    switch (status) {
    case DeskAgentStatus::working:
        return QStringLiteral("working");
    case DeskAgentStatus::done:
        return QStringLiteral("done");
    case DeskAgentStatus::failed:
        return QStringLiteral("failed");
    case DeskAgentStatus::waiting:
        return QStringLiteral("waiting");
    }
    return {};
}
