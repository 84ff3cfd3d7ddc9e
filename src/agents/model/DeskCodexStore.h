// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The Codex client's own state, read and never written: its two SQLite databases and the tails of its
// session logs. One read at a time, always on the same thread.
class DeskCodexStore {
public:
    // One conversation thread with the state of its latest turn.
    struct Thread {
        QUuid id;
        // Cleaned name or title, at most 140 characters, else "Codex 会话".
        QString title;
        QString turn;
        // The turn's status as the client writes it ("inProgress", "failed", ...).
        QString state;
        double started = 0;
        // The later of the turn's start and completion.
        double time = 0;
        // The read receipt's first unread and last published turns.
        std::optional<QString> unread;
        std::optional<QString> published;
        // An in-progress turn whose log shows an unanswered user-input request.
        bool waitingForInput = false;

        bool operator==(const Thread&) const = default;
    };

    // The largest tail of a log that is read.
    static constexpr qint64 rolloutWindow = 0x30000;

    // CODEX_HOME when it is an absolute path, else ".codex" in the home folder.
    static QString defaultHome();

    explicit DeskCodexStore(const QString& home = defaultHome());
    virtual ~DeskCodexStore() = default;
    DeskCodexStore(const DeskCodexStore&) = delete;
    DeskCodexStore& operator=(const DeskCodexStore&) = delete;

    const QString& home() const { return homeFolder; }

    // The threads updated at or after `since` (wall-clock seconds) and the `tracked` ones, newest first;
    // none when the state cannot be read.
    virtual std::optional<QList<Thread>> read(const QSet<QUuid>& tracked, double since);

private:
    struct Verdict {
        QString turn;
        quint64 size = 0;
        bool waiting = false;
    };

    // Whether the log at `path` ends in a user-input request of the latest turn that is not answered.
    bool waitingInRollout(const QUuid& id, const QString& turn, const QString& path);

    QString homeFolder;
    QHash<QUuid, Verdict> rolloutCache;
};
