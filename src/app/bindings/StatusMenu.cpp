// The status item and its menu arrive with the status menu; until then the
// application has none.
#include "app/hub/MewlinController.h"

void MewlinController::createMenus() {}

void MewlinController::refreshStatusTitle() {}
