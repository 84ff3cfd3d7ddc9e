// Whether the main cat is on screen, and full-screen hiding.
#include "app/hub/MewlinController.h"

bool MewlinController::showingPet() const
{
    if (desktopSuspended)
        return false;
    if (broadcast.only() || hiddenForFullScreen)
        return false;
    if (vocabularyFrame)
        return true;
    if ((hidden_ || corner) && !revealReminderCat)
        return false;
    return !today.plan.state().quiet;
}

// Showing and hiding the panel by this rule, and the full-screen check,
// arrive with full-screen detection; until then the panel stays as it is.
void MewlinController::updateVisibility() {}

void MewlinController::updateFullScreenVisibility() {}

void MewlinController::fullScreenEnvironmentChanged() {}
