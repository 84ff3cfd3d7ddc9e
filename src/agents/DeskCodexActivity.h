// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/model/DeskAgentEvent.h"
#include "agents/model/DeskAgentLink.h"
#include "agents/model/DeskAgentNotice.h"
#include "agents/model/DeskCodexNotice.h"
#include "agents/model/DeskCodexStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class Clock;
class Preferences;

// Follows the Codex client's threads while its hooks are installed: reads its state off the main thread
// and keeps the notices of working, waiting, failed and unread threads, with the read marks the user left.
class DeskCodexActivity : public QObject {
    Q_OBJECT
public:
    using Changed = std::function<void(const QList<DeskAgentNotice>&)>;
    // Whether the Codex hooks are installed, or why the configuration could not be read.
    using LinkCheck = std::function<std::variant<bool, DeskAgentLink::ConfigError>()>;

    // The read marks, kept under "deskCodexActivityHistory".
    struct History {
        // Threads that had a notice at the last reconciliation.
        QSet<QUuid> tracked;
        // The turn of each thread whose finished notice the user opened here.
        QHash<QUuid, QString> read;

        // {"tracked": [ids], "read": [id, turn, id, turn, ...]}, ids in upper case.
        QByteArray encoded() const;
        static std::optional<History> decode(const QByteArray& data);
        bool operator==(const History&) const = default;
    };
    static inline const QString historyKey = QStringLiteral("deskCodexActivityHistory");

    // The Codex client's link, its store on the Codex home and the system clock.
    explicit DeskCodexActivity(Preferences* defaults, QObject* parent = nullptr);
    DeskCodexActivity(Preferences* defaults, LinkCheck linkCheck, std::shared_ptr<DeskCodexStore> store,
                      const Clock* clock, QObject* parent = nullptr);
    // Waits for a read in progress.
    ~DeskCodexActivity() override;

    // The link check of the client with the id "codex"; false when there is none.
    static LinkCheck codexLink();

    // The desktop loop's step: the configuration once a second, a read every 0.65 s, one at a time.
    // `changed` gets the new notices when a completed read or a disabling changes them.
    void poll(double at, const Changed& changed);
    // A Codex hook event with a thread id, from the inbox.
    void receive(const DeskAgentEvent& event);
    // The user opened a done or failed notice: it stays away while its turn is unchanged.
    void acknowledge(const DeskCodexNotice& notice, const Changed& changed);

    const QList<DeskCodexNotice>& notices() const { return current; }
    QList<DeskAgentNotice> reminders() const;
    const History& history() const { return marks; }
    // A read is in flight.
    bool isReading() const { return refresh.has_value(); }

private:
    double now() const;
    void finish(quint64 generation, const std::optional<QList<DeskCodexStore::Thread>>& result,
                const Changed& changed);
    void reconcile(const Changed& changed);
    void save(const History& history);

    Preferences* defaults;
    LinkCheck linkCheck;
    std::shared_ptr<DeskCodexStore> store;
    const Clock* clock;
    History marks;
    QHash<QUuid, DeskAgentEvent> hooks;
    QList<DeskCodexStore::Thread> rows;
    std::optional<bool> enabled;
    double enabledAt = 0;
    double nextConfigCheck = 0;
    double nextRead = 0;
    // The generation of the read in flight; a finished read of another generation was cancelled.
    std::optional<quint64> refresh;
    quint64 generations = 0;
    QList<DeskCodexNotice> current;
    // The one thread the store reads on.
    QThreadPool worker;
};
