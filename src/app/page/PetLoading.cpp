// Loading the main cat's page, its failures and renderer recovery.
#include "app/hub/MewlinController.h"
#include "app/model/page/PetResources.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/qt/Panel.h"
#include "platform/WebView.h"

#include <QSystemTrayIcon>

namespace {

// The null test lets loadPet and loadFailed set a tip before a status item exists.
void setToolTip(QSystemTrayIcon* item, const QString& text)
{
    if (item)
        item->setToolTip(text);
}

}  // namespace

// Brings everything tied to the old page back to empty before the new load starts. ready stays
// false from here, and error is cleared, so a failure of an earlier load does not outlive the
// retry.
void MewlinController::loadPet()
{
    resetCursorHunt();
    closeVocabulary(true);
    stopWalk(false);
    clearToy();
    clearKeyboard();
    setPurr(0, DeskCatProfile::primaryID);
    ready = false;
    error.reset();
    hitAreas.clear();
    hatAreas.clear();
    renderedWork.reset();
    workProp.reset();
    // The hit areas are empty now, so the panel lets clicks through to whatever lies beneath it.
    if (panel)
        panel->setIgnoresMouseEvents(true);
    setToolTip(statusItem, QStringLiteral("Mewlin"));
    if (web)
        web->load(PetResources::page(QStringLiteral("pet.html")));
}

void MewlinController::loadFailed(const QString& message)
{
    closeVocabulary(true);
    ready = false;
    hatAreas.clear();
    canTossHat = false;
    workProp.reset();
    error = message;
    setPurr(0, DeskCatProfile::primaryID);
    stopWalk(false);
    refreshKeyboardMonitor();
    setToolTip(statusItem, QStringLiteral("Mewlin 无法载入桌宠。请从菜单重新载入。"));
    qCCritical(lcDesktop, "Mewlin renderer failed: %s", qUtf8Printable(message));
}

void MewlinController::reloadPet()
{
    // A new object drops what earlier terminations left behind, so the next one is judged afresh.
    rendererRecovery = PetRendererRecovery();
    loadPet();
}

void MewlinController::webContentProcessDidTerminate(WebView* view)
{
    // Another view only reloads itself; ready, error and rendererRecovery belong to the main page
    // and stay as they are.
    if (view != web) {
        if (view)
            view->reload();
        return;
    }
    if (rendererRecovery.shouldReload(uptime()))
        loadPet();
    else
        loadFailed(QStringLiteral("3D 渲染进程已结束"));
}

void MewlinController::showDeskCornerAnimation(const DeskCatCorner::Animation& animation, Panel* target,
                                               Point origin,
                                               const std::function<void(const QString&, const QJsonValue&)>& call)
{
    if (!target)
        return;
    target->setIgnoresMouseEvents(true);
    // The opacity is zeroed before orderFront, so a panel that was hidden or stands elsewhere
    // comes forward unseen.
    if (!(target->isVisible() && target->frame().origin == origin))
        target->setWindowOpacity(0);
    target->orderFront();
    call(QStringLiteral("cornerMotion"), animation.payload(origin, target->frame().origin));
    call(QStringLiteral("visible"), true);
}
