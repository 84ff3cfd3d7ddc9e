// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One AI coding client the application can link with, as the client list in the resources describes it.
struct DeskAgentSource {
    // Short id; the argument after --agent-hook in every hook command.
    QString id;
    // Display name; the `source` of every event of this client.
    QString name;
    // The client's hook configuration file: "~/" and a path below the home folder.
    QString path;
    // Hook event name -> event value; all are required for the client to count as linked.
    DeskStringMap events;
    // An environment variable that, set to an absolute folder, replaces the configuration file's folder.
    std::optional<QString> configDirectoryEnvironment;
    // Further events installed with `events` but not required.
    std::optional<DeskStringMap> additionalEvents;

    // The optional fifth argument of a hook command.
    static inline const QString settingsArgument = QStringLiteral("--orvo-settings");

    // The client list, read afresh from "Web/desktop/agent-hooks.json"; empty when anything is wrong with it.
    static QList<DeskAgentSource> all();
    // A client list from the file's bytes: every entry decodes, or the list is empty.
    static QList<DeskAgentSource> decodeList(const QByteArray& json);
    static std::optional<DeskAgentSource> fromJson(const QJsonValue& value);

    // `events` with the `additionalEvents` whose names `events` lacks.
    DeskStringMap managedEvents() const;
    // Where the client's hook configuration lives.
    QString configurationFile() const;

    // The hook command for one event value: the executable single-quoted, then "--agent-hook", the id and
    // the value. Defined with the link in DeskAgentLink.cpp.
    QString command(const QString& value, const QString& executablePath) const;
    // The configuration to merge by hand: every managed event with one handler; none when the executable's
    // path is unknown.
    std::optional<QString> configuration() const;

    bool operator==(const DeskAgentSource&) const = default;
};
