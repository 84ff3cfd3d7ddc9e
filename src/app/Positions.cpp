// Saving the main cat's position arrives with the position keys.
#include "app/MewlinController.h"

void MewlinController::savePosition() {}
