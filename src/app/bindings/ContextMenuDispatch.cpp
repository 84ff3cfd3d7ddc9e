// The context menu arrives later; no menu is ever open until then.
#include "app/hub/MewlinController.h"

void MewlinController::refreshContextMenu() {}
