// Agent notices on the desktop. The inbox, the Codex reader and the card arrive later and stand in as
// no-ops.
#include "agents/AgentNotices.h"

#include "app/hub/MewlinController.h"

AgentNotices::AgentNotices(MewlinController& hub) : QObject(&hub), hub(hub), codexActivity(hub.defaults()) {}

void AgentNotices::installCallbacks()
{
    agentReminder.onOpen = [self = QPointer<AgentNotices>(this)](const DeskAgentNotice& notice) {
        if (self)
            self->openAgentNotice(notice);
    };
}

void AgentNotices::poll(double at)
{
    codexActivity.poll(at, [self = QPointer<AgentNotices>(this)](const QList<DeskAgentNotice>&) {
        if (self)
            self->updateAgentNotices();
    });
    if (agentInbox.poll(at, [this](const DeskAgentEvent& event) { codexActivity.receive(event); }))
        updateAgentNotices();
    showAgentReminder();
}

void AgentNotices::updateAgentNotices() {}
void AgentNotices::showAgentReminder() {}
void AgentNotices::openAgentNotice(const DeskAgentNotice&) {}
void AgentNotices::copyAgentConfiguration(const QVariant&) {}
