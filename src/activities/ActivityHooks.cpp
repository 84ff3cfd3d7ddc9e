// The desk activities' controller methods stand in as no-ops until the activities are built.
#include "activities/DeskActivityReport.h"
#include "app/MewlinController.h"

// Gives MewlinController's activity methods bodies that do nothing or hand back a neutral answer:
// false, an empty scene name, or the unchanged base frame. Callers elsewhere can therefore call
// them without checking whether an activity exists. The one working method is
// updateDesktopActivity(), which passes the stored pointer and idle state through
// DeskActivityReport, stores the result and tells the page. It asks nearPet(), whose answer here
// is false, so the page gets a pointer direction only during a hunt.
void MewlinController::refreshKeyboardMonitor() {}
void MewlinController::updateKeyboardFollow(DeskKeyFollowState) {}
bool MewlinController::updateKeyboardPrivacy(double)
{
    return false;
}
void MewlinController::toggleKeyboardFollowing() {}
void MewlinController::openKeyboardPermissions() {}
void MewlinController::pickKeyboard(DeskKeyboardSkin) {}
void MewlinController::clearKeyboard() {}
void MewlinController::playKeySound(const QString&, double, double) {}
void MewlinController::stopKeySounds() {}
void MewlinController::updateTypingReadout(double) {}

void MewlinController::toggleTabletFollowing() {}
void MewlinController::showCapture(const QVariant&) {}
void MewlinController::closeCapture() {}
void MewlinController::copyBroadcastURL() {}
void MewlinController::toggleBroadcastOnly() {}
void MewlinController::stopBroadcast() {}

void MewlinController::startFocus(int, const std::optional<QString>&) {}
void MewlinController::toggleFocusPause() {}
void MewlinController::takeFocusBreak() {}
void MewlinController::updateFocusClock() {}
void MewlinController::setFocusPose(bool) {}
void MewlinController::updateFocusMenu() {}
bool MewlinController::performWork(const DeskWorkCommand&)
{
    return false;
}
QString MewlinController::workScene() const
{
    // An empty string stands for no scene.
    return {};
}
void MewlinController::syncWorkScene() {}
void MewlinController::updateWorkPropVisibility() {}
void MewlinController::toggleWorkProps() {}
void MewlinController::openThoughtFromMenu() {}
void MewlinController::openToday() {}
void MewlinController::toggleTodayQuiet() {}
bool MewlinController::canAnimateWater() const
{
    return false;
}
void MewlinController::inviteWater() {}
bool MewlinController::respondToWater(bool)
{
    return false;
}
bool MewlinController::playReminderMotion(DeskReminderMotion, const std::optional<QUuid>&)
{
    return false;
}
void MewlinController::startReminderAnimation(DeskReminderMotion) {}
void MewlinController::endReminderMotion(bool, bool) {}

void MewlinController::pickToy(DeskToy) {}
void MewlinController::clearToy() {}
void MewlinController::pickFromMenu(const QVariant&) {}
void MewlinController::keyboardFromMenu(const QVariant&) {}
void MewlinController::playSound(const QString&, double, bool, double, const std::optional<QString>&) {}
void MewlinController::meow() {}
void MewlinController::toggleSound() {}
void MewlinController::playMouseClick(int, Point, bool) {}
void MewlinController::updatePointerPlay(Point, Point, double, bool, bool) {}
bool MewlinController::nearPet(Point) const
{
    // The point is relative to the panel's origin, as updateDesktopActivity() passes it.
    return false;
}
void MewlinController::updateDesktopActivity(double at, Point mouse, double systemIdle, bool hunting)
{
    // Read before setSleeping() below can change the stage, so the report judges the stage this
    // step began with.
    const bool awake = sleepStage == SleepStage::awake();
    // The report works on a copy of the four state fields and returns their new values along with
    // flags for what to do next.
    const DeskActivityReport::Result r = DeskActivityReport::report(
        {lastMousePosition, inputIdle, pointerHunting, lastInteractionAt}, at, mouse, systemIdle, hunting, awake);
    // Stored before the calls below, so whatever they reach sees this step's state, and the next
    // step compares against it.
    lastMousePosition = r.state.lastMousePosition;
    inputIdle = r.state.inputIdle;
    lastInteractionAt = r.state.lastInteractionAt;
    pointerHunting = r.state.pointerHunting;
    // Activity ends just this yawning stage here; a cat in another sleep stage is left as it is.
    if (r.active && sleepStage == SleepStage::yawning(true))
        setSleeping(false, false);
    if (r.send) {
        // This is the hunting argument of the current call, not the pointerHunting value the
        // report returned.
        QJsonObject payload{{QStringLiteral("activity"), r.active}, {QStringLiteral("hunting"), hunting}};
        // Without x and y the message still carries the activity change. The direction needs a
        // panel, since it is worked out from the panel's frame and the scale.
        if (r.moved && panel && (nearPet(mouse - panel->frame().origin) || hunting)) {
            const Point d = DeskActivityReport::pointerDirection(mouse, panel->frame(), preferences.scaleFactor());
            payload.insert(QStringLiteral("x"), d.x);
            payload.insert(QStringLiteral("y"), d.y);
        }
        send(QStringLiteral("pointer"), payload);
    }
    // Independent of the message: the timer can need a refresh when nothing was sent. It comes
    // last, after the new state and any waking are in place.
    if (r.refreshTimer)
        refreshDesktopTimer();
}

bool MewlinController::canHuntSystemCursor() const
{
    return false;
}
void MewlinController::resetCursorHunt() {}
void MewlinController::claimCursorCatch(const QJsonValue&) {}
void MewlinController::releaseCursorCatch(bool) {}
void MewlinController::sendCursorArtwork() {}
// No enlarged viewport: the panel's own frame.
Rect MewlinController::cursorJumpBounds(const Rect& base, const Rect&) const
{
    // The work area is ignored, so the result never exceeds the panel.
    return base;
}
void MewlinController::openCursorJumpViewport(const QJsonValue&) {}
void MewlinController::closeCursorJumpViewport(const QJsonValue&) {}
void MewlinController::returnAfterCursorPlay() {}

void MewlinController::openVocabulary(bool) {}
void MewlinController::closeVocabulary(bool) {}
void MewlinController::requestVocabularyExit() {}
void MewlinController::handleVocabulary(const QJsonValue&) {}
void MewlinController::stopSound(const QString&) {}
