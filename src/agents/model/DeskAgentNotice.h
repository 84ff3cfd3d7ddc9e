// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentStatus.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// One notice of an agent session: a row of the reminder card, the cat's reaction, the streaming state.
struct DeskAgentNotice {
    // Identity of the notice; a new key means a new notice.
    QString key;
    // The client's display name.
    QString source;
    QString title;
    DeskAgentStatus status = DeskAgentStatus::working;
    // Wall-clock seconds since 1970 of the state the notice reports.
    double time = 0;
    // Deep link that opens the conversation in its client.
    std::optional<QUrl> destination;

    // A row with a link, or a finished one (it can be marked read).
    bool canSelect() const
    {
        return destination.has_value() || status == DeskAgentStatus::done ||
               status == DeskAgentStatus::failed;
    }
    // The streaming server's description of the notice.
    QVariantMap payload() const
    {
        return {{QStringLiteral("id"), key},
                {QStringLiteral("source"), source},
                {QStringLiteral("status"), ::key(status)},
                {QStringLiteral("ms"), 5000},
                {QStringLiteral("task"), true}};
    }

    bool operator==(const DeskAgentNotice&) const = default;
};
