// The desktop timer arrives with the desktop loop.
#include "app/MewlinController.h"

void MewlinController::refreshDesktopTimer() {}
