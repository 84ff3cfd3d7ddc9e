// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agents/DeskAgentInbox.h"
#include "agents/DeskAgentReminder.h"
#include "agents/DeskCodexActivity.h"
#include "agents/model/DeskAgentNotice.h"
#include "pet/DesktopServices.h"
#include "pet/cat/MainCatRoles.h"
#include "platform/Alerts.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <QObject>
#include <QSet>
#include <QVariant>

#include <functional>
#include <optional>

class Alerts;
class CaptureStreaming;
class QWidget;

// AI agents' notices on the desktop: the event inbox, the Codex activity reader and the reminder card
// above the main cat.
class AgentNotices : public QObject {
    Q_OBJECT
public:
    // What the notices use of the desktop; the hub hands it in.
    struct Desk {
        // The main cat: its panel, page and input view; whether the card may show and the cat react,
        // turning it to a notice and calling it out of its corner; the screen its panel is on.
        MainCatRoles main;
        DesktopServices services; // defaults, clock, accessibility, urls
        // The streaming state takes the first notice as its agent entry.
        CaptureStreaming* streaming = nullptr;
    };

    AgentNotices(Desk desk, QObject* parent);
    // The reminder card opens a notice when clicked.
    void installCallbacks();
    // Puts the reminder card in the main cat's panel.
    void attachReminder(QWidget* container) { agentReminder.attach(container); }
    bool reminderContains(Point local) const { return agentReminder.contains(local); }
    void hideReminder() { agentReminder.hide(); }
    // The desktop loop's step: new events and the Codex state.
    void poll(double at);

    // Shows the alerts of a link that cannot be opened and of a copied configuration; without it none is
    // shown.
    void setAlerts(Alerts* alerts) { questions = alerts; }
    DeskAgentInbox& inbox() { return agentInbox; }
    // Every notice, the most urgent first.
    const QList<DeskAgentNotice>& notices() const { return agentNotices; }
    // Keys of the listed notices the cat has reacted to.
    const QSet<QString>& presented() const { return presentedAgentNotices; }

    // Merges the Codex and inbox notices, orders them, hands them to the card and the streaming state
    // and may call the main cat out of the corner.
    void updateAgentNotices();
    void showAgentReminder();
    // Opens the notice's conversation; a finished notice is marked read.
    void openAgentNotice(const DeskAgentNotice& notice);
    const DeskAgentReminder& reminder() const { return agentReminder; }
    DeskAgentReminder& reminder() { return agentReminder; }

    // Status-menu action; `representedObject` is the client id.
    void copyAgentConfiguration(const QVariant& representedObject);

private:
    // Rebuilds the notices when the Codex reader's change.
    DeskCodexActivity::Changed codexChanged();

    Desk desk;
    DeskAgentInbox agentInbox;
    DeskCodexActivity codexActivity;
    DeskAgentReminder agentReminder;
    QSet<QString> presentedAgentNotices;
    QList<DeskAgentNotice> agentNotices;
    Alerts* questions = nullptr;
};
