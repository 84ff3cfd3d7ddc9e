// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Agent events written into the spool folder as the hook handler writes them, for tests that reach the
// notices the way the running desktop does (the folder lies under the test's HOME).
#include "agents/DeskAgentInbox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace AgentSpool {

inline QString folder()
{
    return DeskAgentInbox::defaultFolder();
}

// An empty spool folder.
inline void clear()
{
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
}

// A session id of 64 equal characters.
inline QString session(char digit)
{
    return QString(64, QChar::fromLatin1(digit));
}

// Drops one event, `age` seconds older than `now` (wall-clock seconds); returns the key of its notice.
inline QString drop(double now, const QString& status, double age, const QString& session,
                    const QString& source = QStringLiteral("Claude Code"), const QJsonObject& extra = {})
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QJsonObject object{
        {"id", id}, {"source", source}, {"session", session}, {"status", status}, {"time", now - age}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    QFile file(folder() + "/" + id + ".json");
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return source + ":" + session + ":" + id;
}

} // namespace AgentSpool
