// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentNotice.h"

#include <QString>
#include <QUuid>

// One Codex thread's notice: the turn it speaks of and that turn's state.
struct DeskCodexNotice {
    QUuid thread;
    QString turn;
    QString title;
    DeskAgentStatus status = DeskAgentStatus::working;
    // Wall-clock seconds since 1970 of the state the notice reports.
    double time = 0;

    // "<THREAD>:<turn>:<status>": a new turn or a new status is a new notice.
    QString key() const
    {
        return thread.toString(QUuid::WithoutBraces).toUpper() + u':' + turn + u':' + ::key(status);
    }
    // The agent notice, opening the thread in the Codex client.
    DeskAgentNotice reminder() const
    {
        return {key(),
                QStringLiteral("Codex"),
                title,
                status,
                time,
                QUrl(QStringLiteral("codex://threads/") + thread.toString(QUuid::WithoutBraces).toLower())};
    }

    bool operator==(const DeskCodexNotice&) const = default;
};
