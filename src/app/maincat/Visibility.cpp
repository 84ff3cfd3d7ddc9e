// Whether the main cat is on screen, and full-screen hiding.
#include "app/maincat/Visibility.h"

#include "activities/DeskActivities.h"
#include "activities/StudyMode.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/loop/DesktopLoop.h"
#include "app/maincat/CornerHideOut.h"
#include "planner/PlannerHooks.h"

Visibility::Visibility(MewlinController& hub) : QObject(&hub), hub(hub) {}

bool Visibility::showingPet() const
{
    if (hub.loop().isSuspended())
        return false;
    if (hub.activities().broadcastOnly() || fullScreenHidden)
        return false;
    if (hub.study().vocabularyFrame())
        return true;
    if ((hiddenByUser || hub.corner().isInCorner()) && !hub.corner().revealsReminderCat())
        return false;
    return !hub.planner().quiet();
}

void Visibility::setHidden(bool hidden)
{
    hiddenByUser = hidden;
    hub.bindings().setPetHidden(hidden);
    hub.menus().refreshContextMenu();
}

void Visibility::pollFullScreen(double at)
{
    if (hub.records().preferences().hideInFullScreen && at - lastFullScreenCheck >= DeskFullScreen::pollInterval)
        updateFullScreenVisibility();
}

// Showing and hiding the panel by this rule, and the full-screen check, arrive with full-screen
// detection; until then the panel stays as it is.
void Visibility::updateVisibility() {}

void Visibility::updateFullScreenVisibility() {}

void Visibility::fullScreenEnvironmentChanged() {}
