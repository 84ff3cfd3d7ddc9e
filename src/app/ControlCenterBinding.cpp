// Opening the control center arrives with it.
#include "app/MewlinController.h"

void MewlinController::openControlCenter(const QUuid&, DeskCenterPage) {}
