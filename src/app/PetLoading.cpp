// Loading the main cat's page, its failures and renderer recovery.
#include "app/MewlinController.h"
#include "app/PetResources.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Panel.h"
#include "platform/Screens.h"
#include "platform/WebView.h"

#include <QSystemTrayIcon>

namespace {

// Accepts a null item, so callers need not check whether there is a tray icon.
void setToolTip(QSystemTrayIcon* item, const QString& text)
{
    if (item)
        item->setToolTip(text);
}

}  // namespace

void MewlinController::createPanel()
{
    // The main cat's panel with its page, at the bottom of the main screen.
    panel = new Panel(petSize);
    web = services.makeWebView(this);
    if (QWidget* view = web->widget())
        panel->setContent(view);
    connect(web, &WebView::messageReceived, this, &MewlinController::receive);
    connect(web, &WebView::loadFailed, this, &MewlinController::loadFailed);
    connect(web, &WebView::processTerminated, this, [this] { webContentProcessDidTerminate(web); });
    // The web view keeps this function, so it holds a guarded pointer: once the controller is
    // gone, navigation is refused instead of reaching a dead object.
    web->navigationPolicy = [self = QPointer<MewlinController>(this)](const QUrl& url, bool) {
        return self && self->allowsNavigation(url);
    };

    const std::optional<ScreenInfo> screen = services.screens->mainScreen();
    const Rect visible = screen ? screen->visibleFrame : Rect(0, 0, petSize.width, petSize.height);
    panel->setFrame(Rect(Point{visible.midX() - petSize.width / 2, visible.minY()}, petSize));
    panel->orderFront();
    loadPet();
}

void MewlinController::loadPet()
{
    resetCursorHunt();
    closeVocabulary(true);
    stopWalk(false);
    clearToy();
    clearKeyboard();
    setPurr(0, DeskCatProfile::primaryID);
    // Whatever the calls above send to the old page has to go out before this line, since send()
    // drops everything until the new page reports ready.
    ready = false;
    error.reset();
    hitAreas.clear();
    hatAreas.clear();
    renderedWork.reset();
    workProp.reset();
    // The hit areas were just emptied, so the mouse passes through the panel while the page loads.
    if (panel)
        panel->setIgnoresMouseEvents(true);
    // Also replaces the failure text that loadFailed() may have left.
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
    // Tells the user that the pet could not be loaded and can be reloaded from the menu.
    setToolTip(statusItem, QStringLiteral("Mewlin 无法载入桌宠。请从菜单重新载入。"));
    qCCritical(lcDesktop, "Mewlin renderer failed: %s", qUtf8Printable(message));
}

void MewlinController::reloadPet()
{
    // A reload through here starts with fresh recovery state. The automatic one in
    // webContentProcessDidTerminate() calls loadPet() directly and keeps that state, so
    // shouldReload() can take earlier terminations into account.
    rendererRecovery = PetRendererRecovery();
    loadPet();
}

void MewlinController::webContentProcessDidTerminate(WebView* view)
{
    // Another view is simply reloaded; the main page's state and its recovery record stay
    // untouched.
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
    // A panel that is hidden or stands elsewhere is made transparent before it is raised, so it
    // does not flash up in the wrong place. One already visible at `origin` keeps its opacity.
    if (!(target->isVisible() && target->frame().origin == origin))
        target->setWindowOpacity(0);
    target->orderFront();
    // The motion goes out before "visible", so the page knows it by the time it is told to show.
    // The payload gets both the wanted origin and the panel's actual one, as the panel is not
    // moved here.
    call(QStringLiteral("cornerMotion"), animation.payload(origin, target->frame().origin));
    call(QStringLiteral("visible"), true);
}
