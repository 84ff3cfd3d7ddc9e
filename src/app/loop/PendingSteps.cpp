// Steps the desktop loop and quitting call whose topics are built later: the cat peeking out of the
// corner, the main cat's corner polling, the context menu's frame and placement, and naps. Until then
// the cat never peeks, no context menu exists and the sleep stage does not change.
#include "app/hub/MewlinController.h"

bool MewlinController::showingCornerPeek() const { return false; }

void MewlinController::pollCorner(double, Point, bool, bool) {}

std::optional<Rect> MewlinController::contextMenuFrame() const { return std::nullopt; }

void MewlinController::keepContextMenuClear() {}

void MewlinController::dismissContextMenu() {}

void MewlinController::setSleeping(bool, bool) {}
