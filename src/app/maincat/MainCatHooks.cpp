// Steps the main cat's panel and input call whose topics stand in until they
// are built: the cat is never tucked in a corner, no context menu opens, the
// control center shows no displays and the cat records are saved at quit.
#include "app/hub/MewlinController.h"

void MewlinController::tuckCat(const ScreenInfo&) {}

void MewlinController::leaveCorner(bool, DeskCatCorner::Reason) {}

void MewlinController::showContextMenu(Point, const QUuid&) {}

void MewlinController::updateControlDisplays() {}

void MewlinController::scheduleCatSave() {}
