// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentNotice.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One agent hook event: what the hook handler writes into the spool folder and the inbox reads back.
struct DeskAgentEvent {
    // Identity of the event and the spool file's name (canonical upper-case form).
    QUuid id;
    // The client's name, not its id.
    QString source;
    // 64 lower-case hexadecimal digits: SHA-256 of the client's session id.
    QString session;
    // "working", "waiting", "done", "failed", "idle", or another event value as it came.
    QString status;
    // Wall-clock seconds since 1970 when the handler ran.
    double time = 0;
    // Codex only: the client's thread id.
    std::optional<QUuid> threadID;
    // At most 128 UTF-8 bytes.
    std::optional<QString> turnID;
    // WorkBuddy only: the conversation id in clear.
    std::optional<QString> workBuddyID;
    // Whitespace-normalised, at most 100 characters.
    std::optional<QString> title;
    // The client's hook event name, at most 128 UTF-8 bytes.
    std::optional<QString> hook;
    // The tool use or request the event is about, at most 128 UTF-8 bytes.
    std::optional<QString> request;
    // WorkBuddy only: the working folder's name.
    std::optional<QString> project;

    // The largest spool file the inbox reads, in bytes; the handler keeps every event within it.
    static constexpr qsizetype largestFile = 4096;

    // Strict: the five required keys with their types, optional keys absent, null or of their type.
    static std::optional<DeskAgentEvent> fromJson(const QJsonValue& value);
    // The event of a spool file's bytes: at most `largestFile` bytes of one JSON object that `fromJson`
    // takes.
    static std::optional<DeskAgentEvent> decode(const QByteArray& bytes);
    // Absent optional fields are left out.
    QJsonObject toJson() const;
    // The compact file contents; none when the event cannot be encoded (a time JSON cannot hold).
    std::optional<QByteArray> encoded() const;
    // "<ID>.json" with the id in upper case.
    QString fileName() const;

    // Seconds a notice of this status lives: working 180, waiting 3600, done and failed 86400, else 0.
    double lifetime() const;
    // The notice of a stored event; none for a status that is no notice status ("idle" and others).
    std::optional<DeskAgentNotice> notice() const;
    // "workbuddy://chat/<id>" for 32 hexadecimal digits or a hyphenated UUID, the id as written.
    static std::optional<QUrl> workBuddyLink(const QString& id);

    // The spool folder: "OrvoDesktop/AgentEvents" in Application Support. Computed once per process.
    static QString defaultFolder();

    bool operator==(const DeskAgentEvent&) const = default;
};
