// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the main cat is on screen, applying it, and hiding over full-screen windows.
#include "app/maincat/Visibility.h"

#include "activities/CaptureStreaming.h"
#include "activities/CursorHunt.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "activities/StudyMode.h"
#include "activities/ToyPlay.h"
#include "agents/AgentNotices.h"
#include "app/hub/CatRecordStore.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatHideOut.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "platform/WindowList.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

// Folds the separate reasons for keeping the cat off screen (sleep, full-screen cover,
// stream-only, the user's choice, the corner, quiet time) into one answer in `showingPet`, which
// `updateVisibility` carries out on the panel, page, sounds and companions. Window reads go
// through `updateFullScreenVisibility` into `fullScreen`, and `applyFullScreen` compares that with
// the cat's own display and runs `updateVisibility` when the cover flips. The state flags have to
// be set before `updateVisibility` runs, because it reads them afresh. The window watcher and the
// poll share `windowsChanged`, so an unchanged desktop need not be read again.
Visibility::Visibility(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    // A list that tells of its changes is asked only then (and while a display waits out its grace).
    if (this->desk.services.windows) {
        watchingWindows = this->desk.services.windows->watch([this] {
            windowsChanged = true;
            // During sleep a change is just noted in `windowsChanged`; waking reads the windows
            // itself.
            if (this->desk.records->preferences().hideInFullScreen && !asleep)
                updateFullScreenVisibility();
        });
    }
    // What is drawn beside the cat and the agents' reminder follow what is shown.
    connect(this, &Visibility::applied, this->desk.activities.keyboard,
            &KeyboardPlay::refreshKeyboardMonitor);
    connect(this, &Visibility::applied, this->desk.agents, &AgentNotices::showAgentReminder);
    // A started page is told whether it shows.
    PetPage& page = this->desk.cat->page();
    connect(&page, &PetPage::started, this,
            [this, page = &page] { page->send(QStringLiteral("visible"), showingPet()); });
    if (const DeskMoments* moments = this->desk.services.moments) {
        connect(moments, &DeskMoments::applicationChanged, this, &Visibility::fullScreenEnvironmentChanged);
        connect(moments, &DeskMoments::workspaceAsleep, this, [this] {
            asleep = true;
            updateVisibility();
        });
        connect(moments, &DeskMoments::workspaceAwake, this, [this] {
            asleep = false;
            // `asleep` is cleared first because it overrules everything in `showingPet`. This call
            // reaches `updateVisibility` only when the cover flipped, so the explicit call after
            // it is still needed.
            updateFullScreenVisibility();
            updateVisibility();
        });
    }
}

Visibility::~Visibility()
{
    // The callback given to the list captures `this`, so an empty one is handed over before the
    // object goes.
    if (watchingWindows)
        desk.services.windows->watch({});
}

bool Visibility::keptOffScreen() const
{
    return fullScreenHidden || desk.activities.streaming->broadcastOnly();
}

bool Visibility::showingPet() const
{
    if (asleep)
        return false;
    if (keptOffScreen())
        return false;
    // An open study outranks the user's hiding, the corner and quiet time, but not sleep or
    // `keptOffScreen`, which are tested above.
    if (desk.activities.study->vocabularyFrame())
        return true;
    const CatHideOut& corner = desk.corner();
    // A reminder shown from the corner also overrides `hiddenByUser`; quiet time can still hide
    // the cat below.
    if ((hiddenByUser || corner.isInCorner()) && !corner.revealsReminderCat())
        return false;
    return !(desk.services.moments && desk.services.moments->quiet());
}

bool Visibility::showingOutsideStudy() const
{
    return showingPet() && !desk.activities.study->vocabularyFrame();
}

bool Visibility::catsMayShow() const
{
    // Full-screen cover is left out on purpose of this test: it counts per display, so companions
    // elsewhere may show while the main cat is covered.
    return !asleep && !hiddenByUser && !(desk.services.moments && desk.services.moments->quiet()) &&
           !desk.activities.streaming->broadcastOnly();
}

bool Visibility::catsShowOn(const std::optional<ScreenInfo>& screen) const
{
    // A missing screen or number 0 cannot be looked up in `fullScreen` and counts as uncovered.
    return catsMayShow() && (!screen || !screen->number || !fullScreen.contains(screen->number));
}

bool Visibility::hidesForFullScreenOn(const ScreenInfo& screen) const
{
    // The preference is tested here too, since `fullScreen` keeps its old entries until the next
    // `updateFullScreenVisibility` clears them.
    return desk.records->preferences().hideInFullScreen && screen.number != 0 &&
           fullScreen.contains(screen.number);
}

void Visibility::setHidden(bool hidden)
{
    hiddenByUser = hidden;
    emit hiddenChanged(hidden);
}

void Visibility::unhide()
{
    if (!hiddenByUser)
        return;
    setHidden(false);
    updateVisibility();
}

void Visibility::pollFullScreen(double at)
{
    // `at` must come from the same clock as `uptime()`, which also sets `lastFullScreenCheck`.
    // After a check at 10.0, a call at 10.5 returns and one at 11.0 goes on.
    if (!desk.records->preferences().hideInFullScreen ||
        at - lastFullScreenCheck < DeskFullScreen::pollInterval)
        return;
    // A finite time marks a display whose grace is running. Its end is a matter of time, not of a
    // window change, so the watcher alone would not bring the cats back.
    const bool graceRunning = std::any_of(fullScreen.restoreAt.cbegin(), fullScreen.restoreAt.cend(),
                                          [](double until) { return !std::isinf(until); });
    if (!watchingWindows || windowsChanged || graceRunning) {
        updateFullScreenVisibility();
    } else if (!fullScreen.restoreAt.isEmpty()) {
        // The windows are as they were; a cat may still have walked onto or off a covered display.
        lastFullScreenCheck = at;
        applyFullScreen();
    }
}

void Visibility::updateVisibility()
{
    // There is no guard for an unchanged answer: each call sends the page its state and emits the
    // signals again, so receivers must cope with repeats.
    const bool show = showingPet();
    if (!show && !desk.corner().canRevealCorner())
        emit cornerMotionDropped();
    Panel* panel = desk.cat->panel();
    PetPage& page = desk.cat->page();
    if (show) {
        if (panel)
            panel->orderFront();
        page.send(QStringLiteral("visible"), true);
        emit shown();
    } else {
        // Sleep, quiet time or the user's hiding alone does not emit `leftScreen`.
        if (keptOffScreen())
            emit leftScreen();
        // What plays with the cat ends before it goes; its sounds and purrs once it went.
        desk.activities.cursorHunt->resetCursorHunt();
        desk.activities.toys->dropCursorToy();
        desk.bonds->resetStroke();
        emit hiding();
        page.send(QStringLiteral("toyInput"), QJsonObject{{"type", "pointercancel"}, {"x", 0}, {"y", 0}});
        if (panel)
            panel->orderOut();
        page.send(QStringLiteral("visible"), false);
        desk.activities.sounds->stopSounds();
        desk.bonds->forgetPurrLevels();
        desk.activities.keyboard->stopKeySounds();
    }
    desk.roster->updateCompanionVisibility();
    emit applied();
}

void Visibility::updateFullScreenVisibility()
{
    const double now = desk.services.clock->uptime();
    lastFullScreenCheck = now;
    // Cleared before the windows are read, so a change reported during the read still counts at
    // the next poll.
    windowsChanged = false;
    if (desk.records->preferences().hideInFullScreen) {
        QList<DeskFullScreen::Display> displays;
        QSet<uint32_t> connected;
        for (const ScreenInfo& screen : desk.services.screens->screens()) {
            if (screen.number == 0)
                continue;
            displays.append(DeskFullScreen::Display(screen.number, screen.frame, screen.visibleFrame));
            connected.insert(screen.number);
        }
        WindowList* list = desk.services.windows;
        const std::optional<QList<WindowInfo>> windows = list ? list->onScreenWindows() : std::nullopt;
        // Every other process's window belongs to an application (our own are not listed).
        QSet<qint64> applications;
        if (windows) {
            for (const WindowInfo& window : *windows)
                applications.insert(window.pid);
        }
        fullScreen.update(DeskFullScreen::coveringDisplays(displays, windows, applications), connected, now);
    } else {
        // Turning the preference off drops covers and running graces together, so the cat need not
        // wait one out.
        fullScreen = DeskFullScreen();
    }
    applyFullScreen();
}

void Visibility::applyFullScreen()
{
    const Panel* panel = desk.cat->panel();
    // The panel's centre decides: a cat straddling two displays follows the one its centre belongs
    // to.
    const auto screen = panel ? screenNear(panel->frame().center()) : std::nullopt;
    if (!screen || screen->number == 0) {
        if (fullScreenHidden) {
            fullScreenHidden = false;
            updateVisibility();
        } else {
            desk.roster->updateCompanionVisibility();
        }
        return;
    }
    const bool covered = fullScreen.contains(screen->number);
    // The main cat's state is unchanged, but a companion may stand on a display whose cover did
    // change.
    if (covered == fullScreenHidden) {
        desk.roster->updateCompanionVisibility();
        return;
    }
    // Set before `updateVisibility`, which reads it through `keptOffScreen`.
    fullScreenHidden = covered;
    if (covered) {
        desk.activities.study->closeVocabulary(false);
        emit coveredByFullScreen();
    }
    updateVisibility();
}

void Visibility::fullScreenEnvironmentChanged()
{
    // The hunt is reset even when hiding over full-screen windows is switched off.
    desk.activities.cursorHunt->resetCursorHunt();
    if (desk.records->preferences().hideInFullScreen && !asleep)
        updateFullScreenVisibility();
}

void Visibility::toggleVisibility()
{
    // An open study would keep `showingPet` true in spite of `hiddenByUser`, so it is closed
    // before the flag flips.
    desk.activities.study->closeVocabulary(false);
    emit toggling();
    // This flips the user's choice, not what is seen: a cat already off screen for quiet time
    // becomes hidden by the user as well.
    setHidden(!hiddenByUser);
    updateVisibility();
}

std::optional<ScreenInfo> Visibility::screenNear(Point point) const
{
    return ScreenPositions::screenNear(desk.services.screens->screens(), point);
}
