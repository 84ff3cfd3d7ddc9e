// The main cat in the screen corner. Until the hide-out is built the cat is
// never tucked away, so it never reveals itself or animates from a corner.
#include "app/hub/MewlinController.h"

bool MewlinController::canRevealCorner() const { return false; }

void MewlinController::startCornerAnimation(DeskCatCorner::Motion, DeskCatCorner::Reason, std::optional<ScreenInfo>,
                                            std::optional<Point>)
{
}

void MewlinController::finishCornerAnimation() { cornerAnimation.reset(); }
