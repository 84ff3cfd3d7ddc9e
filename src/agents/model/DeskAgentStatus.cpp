// SPDX-License-Identifier: GPL-3.0-or-later
#include "agents/model/DeskAgentStatus.h"

// Ties each agent status to its number, its wire word and the text for the card. agentStatus()
// keeps no table of its own: it compares the given word with what key() returns for each value in
// allCases(), so a new status needs an entry in both before its word can be read back.
int rawValue(DeskAgentStatus status)
{
    return int(status);
}

template <> QList<DeskAgentStatus> allCases<DeskAgentStatus>()
{
    return {DeskAgentStatus::working, DeskAgentStatus::done, DeskAgentStatus::failed,
            DeskAgentStatus::waiting};
}

QString key(DeskAgentStatus status)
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

QString label(DeskAgentStatus status)
{
    switch (status) {
    case DeskAgentStatus::working:
        return QStringLiteral("运行中");
    case DeskAgentStatus::done:
        return QStringLiteral("完成未读");
    case DeskAgentStatus::failed:
        return QStringLiteral("失败");
    case DeskAgentStatus::waiting:
        return QStringLiteral("等我操作");
    }
    return {};
}

// The match is exact, case included: "done" gives done, "Done" gives none.
std::optional<DeskAgentStatus> agentStatus(const QString& word)
{
    for (DeskAgentStatus status : allCases<DeskAgentStatus>()) {
        if (key(status) == word)
            return status;
    }
    return std::nullopt;
}
