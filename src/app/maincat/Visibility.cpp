// Whether the main cat is on screen, applying it, and hiding over full-screen windows.
#include "app/maincat/Visibility.h"

#include "activities/DeskActivities.h"
#include "activities/StudyMode.h"
#include "agents/AgentNotices.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/cat/DeskCat.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/loop/DesktopLoop.h"
#include "app/maincat/CornerHideOut.h"
#include "app/maincat/MainCat.h"
#include "app/page/PetPage.h"
#include "app/panel/DeskPetPanel.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Screens.h"
#include "platform/WindowList.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"

#include <QJsonObject>

Visibility::Visibility(MewlinController& hub) : QObject(&hub), hub(hub)
{
    connect(&hub, &MewlinController::workspaceAsleep, this, &Visibility::updateVisibility);
    connect(&hub, &MewlinController::workspaceAwake, this, [this] {
        updateFullScreenVisibility();
        updateVisibility();
    });
}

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
    if (hub.records().preferences().hideInFullScreen &&
        at - lastFullScreenCheck >= DeskFullScreen::pollInterval)
        updateFullScreenVisibility();
}

void Visibility::updateVisibility()
{
    const bool show = showingPet();
    if (!show && !hub.corner().canRevealCorner())
        hub.corner().clearCornerAnimation();
    Panel* panel = hub.primaryCat().panel();
    PetPage& page = hub.primaryCat().page();
    MainCat& cat = hub.mainCat();
    DeskActivities& activities = hub.activities();
    if (show) {
        cat.noteInteraction(hub.uptime());
        if (panel)
            panel->orderFront();
        page.send(QStringLiteral("visible"), true);
        if (cat.sleepStage() == MainCat::SleepStage::asleep())
            activities.playSound(QStringLiteral("sleep"), 0.15, true, 1, std::nullopt);
        cat.scheduleWalk(false);
    } else {
        if (fullScreenHidden || activities.broadcastOnly())
            hub.menus().dismissContextMenu();
        activities.resetCursorHunt();
        activities.dropCursorToy();
        hub.bonds().resetStroke();
        hub.loop().resetPointerHunt();
        cat.stopWalk(false);
        page.send(QStringLiteral("toyInput"), QJsonObject{{"type", "pointercancel"}, {"x", 0}, {"y", 0}});
        if (panel)
            panel->orderOut();
        page.send(QStringLiteral("visible"), false);
        activities.stopSounds();
        hub.bonds().forgetPurrLevels();
        activities.stopKeySounds();
    }
    hub.roster().updateCompanionVisibility();
    hub.planner().updateWorkPropVisibility();
    activities.refreshKeyboardMonitor();
    hub.agents().showAgentReminder();
    if (hub.loop().timer())
        hub.loop().refreshDesktopTimer();
}

void Visibility::updateFullScreenVisibility()
{
    const double now = hub.uptime();
    lastFullScreenCheck = now;
    if (hub.records().preferences().hideInFullScreen) {
        QList<DeskFullScreen::Display> displays;
        QSet<uint32_t> connected;
        for (const ScreenInfo& screen : hub.services().screens->screens()) {
            if (screen.number == 0)
                continue;
            displays.append(DeskFullScreen::Display(screen.number, screen.frame, screen.visibleFrame));
            connected.insert(screen.number);
        }
        WindowList* list = hub.services().windows;
        const std::optional<QList<WindowInfo>> windows = list ? list->onScreenWindows() : std::nullopt;
        // Every other process's window belongs to an application (our own are not listed).
        QSet<qint64> applications;
        if (windows) {
            for (const WindowInfo& window : *windows)
                applications.insert(window.pid);
        }
        fullScreen.update(DeskFullScreen::coveringDisplays(displays, windows, applications), connected, now);
    } else {
        fullScreen = DeskFullScreen();
    }

    const Panel* panel = hub.primaryCat().panel();
    const auto screen = panel ? hub.mainPanel().screenNearPoint(panel->frame().center()) : std::nullopt;
    if (!screen || screen->number == 0) {
        if (fullScreenHidden) {
            fullScreenHidden = false;
            updateVisibility();
        } else {
            hub.roster().updateCompanionVisibility();
        }
        return;
    }
    const bool covered = fullScreen.contains(screen->number);
    if (covered == fullScreenHidden) {
        hub.roster().updateCompanionVisibility();
        return;
    }
    fullScreenHidden = covered;
    if (covered) {
        hub.study().closeVocabulary(false);
        hub.planner().today().dismiss();
        hub.planner().endReminderMotion(false, false);
    }
    updateVisibility();
}

void Visibility::fullScreenEnvironmentChanged()
{
    hub.loop().dropCursorHold();
    if (hub.records().preferences().hideInFullScreen && !hub.loop().isSuspended())
        updateFullScreenVisibility();
}

void Visibility::toggleVisibility()
{
    hub.study().closeVocabulary(false);
    hub.planner().endReminderMotion(false, false);
    setHidden(!hiddenByUser);
    updateVisibility();
}
