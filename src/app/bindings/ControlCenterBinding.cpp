// Opening the control center arrives with it.
#include "app/hub/MewlinController.h"

void MewlinController::openControlCenter(const QUuid&, DeskCenterPage) {}
