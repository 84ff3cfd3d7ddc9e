// Naps, walks and named actions. Until they are built no walk or action
// runs, so there is nothing to stop or resume.
#include "app/hub/MewlinController.h"

void MewlinController::stopWalk(bool) {}

void MewlinController::resumeManualAction() {}

void MewlinController::setWearingProfession(bool, const QUuid&) {}

void MewlinController::refreshWardrobes() {}
