// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <optional>

// The state of one agent session as the user sees it. The raw value orders notices (highest first).
enum class DeskAgentStatus { working = 0, done = 1, failed = 2, waiting = 3 };

int rawValue(DeskAgentStatus status);
template <> QList<DeskAgentStatus> allCases<DeskAgentStatus>();

// The wire word: "working", "done", "failed" or "waiting".
QString key(DeskAgentStatus status);
// The text the reminder card shows.
QString label(DeskAgentStatus status);
// The status of a wire word; any other word (also "idle") is none.
std::optional<DeskAgentStatus> agentStatus(const QString& key);
