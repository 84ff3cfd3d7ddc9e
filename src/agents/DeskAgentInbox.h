// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentEvent.h"
#include "agents/model/DeskAgentLink.h"
#include "agents/model/DeskAgentNotice.h"
#include "agents/model/DeskAgentSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>
#include <variant>

// The running application's side of the spool folder: it consumes the hook handler's event files, keeps
// the latest state of each session of the linked clients and publishes their notices, sorted by key.
class DeskAgentInbox : public QObject {
    Q_OBJECT
public:
    // Whether a client's hooks are installed; an error counts as not linked.
    using LinkCheck = std::function<std::variant<bool, DeskAgentLink::ConfigError>(const DeskAgentSource&)>;

    // The system's check: a client's configuration file is read again only when it changed (another file,
    // size or times) or could not be looked at.
    static LinkCheck hooksCheck();

    // None gives the default spool folder. The client list is read once, here.
    explicit DeskAgentInbox(const std::optional<QString>& folder = std::nullopt, QObject* parent = nullptr);

    // The spool folder the hook handler writes into.
    static QString defaultFolder() { return DeskAgentEvent::defaultFolder(); }

    // One pass, at most every 0.32 s of uptime `at`: reads new events, hands each Codex event with a
    // thread to `codex`, merges the rest, expires old sessions. True when `notices` changed.
    bool poll(double at, const std::function<void(const DeskAgentEvent&)>& codex);
    // Forgets the session of a notice and the notice itself.
    void acknowledge(const DeskAgentNotice& notice);

    const QList<DeskAgentNotice>& notices() const { return published; }
    const QString& folder() const { return spool; }
    const QList<DeskAgentSource>& sources() const { return clients; }

    // What the inbox runs on; both default to the system. `now` is wall-clock seconds since 1970.
    void setLinkCheck(LinkCheck check) { linkCheck = std::move(check); }
    void setWallClock(std::function<double()> now) { wallClock = std::move(now); }

    // Largest spool file read, in bytes.
    static constexpr qint64 largestFile = DeskAgentEvent::largestFile;
    // Seconds after which a temporary file a handler left behind is removed.
    static constexpr double abandonedAfter = 60;

private:
    void recomputeEnabled();
    QList<DeskAgentEvent> readFolder(double now);
    std::optional<DeskAgentEvent> readFile(int folderFd, const char* name, double now) const;
    void merge(const DeskAgentEvent& event);

    QString spool;
    QList<DeskAgentSource> clients;
    QHash<QString, DeskAgentEvent> entries;
    QSet<QString> enabled;
    double nextSettings = 0;
    double nextPoll = 0;
    QList<DeskAgentNotice> published;
    LinkCheck linkCheck;
    std::function<double()> wallClock;
};
