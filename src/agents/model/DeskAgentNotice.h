#pragma once

#include "agents/model/DeskAgentStatus.h"

// One notice of an agent session shown on the reminder card.
struct DeskAgentNotice {
    // Identity of the notice; a new key means a new notice.
    QString key;
    DeskAgentStatus status = DeskAgentStatus::working;

    bool operator==(const DeskAgentNotice&) const = default;
};
