#pragma once

#include "agents/DeskAgentInbox.h"
#include "agents/DeskAgentReminder.h"
#include "agents/DeskCodexActivity.h"
#include "agents/model/DeskAgentNotice.h"
#include "platform/Geometry.h"

#include <QObject>
#include <QSet>
#include <QVariant>

class Alerts;
class MewlinController;
class QWidget;

// AI agents' notices on the desktop: the event inbox, the Codex activity reader and the reminder card
// above the main cat. Not built yet: no event arrives and no notice is shown.
class AgentNotices : public QObject {
    Q_OBJECT
public:
    explicit AgentNotices(MewlinController& hub);
    // The reminder card opens a notice when clicked.
    void installCallbacks();
    // Puts the reminder card in the main cat's panel.
    void attachReminder(QWidget* container) { agentReminder.attach(container); }
    bool reminderContains(Point local) const { return agentReminder.contains(local); }
    void hideReminder() { agentReminder.hide(); }
    // The desktop loop's step: new events and the Codex state.
    void poll(double at);

    void updateAgentNotices();
    void showAgentReminder();
    void openAgentNotice(const DeskAgentNotice& notice);
    // Status-menu action; `representedObject` is the client id.
    void copyAgentConfiguration(const QVariant& representedObject);
    // Shows the copy's alert; without it the configuration is copied silently.
    void setAlerts(Alerts* alerts) { questions = alerts; }

private:
    MewlinController& hub;
    DeskAgentInbox agentInbox;
    DeskCodexActivity codexActivity;
    DeskAgentReminder agentReminder;
    QSet<QString> presentedAgentNotices;
    QList<DeskAgentNotice> agentNotices;
    Alerts* questions = nullptr;
};
