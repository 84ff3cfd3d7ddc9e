// The agent integration's controller methods stand in as no-ops until the integration is built.
#include "app/hub/MewlinController.h"

void MewlinController::updateAgentNotices() {}
void MewlinController::showAgentReminder() {}
void MewlinController::openAgentNotice(const DeskAgentNotice&) {}
void MewlinController::copyAgentConfiguration(const QVariant&) {}
