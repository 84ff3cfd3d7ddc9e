// The main cat's panel: its creation, its size, and display changes.
#include "app/hub/MewlinController.h"
#include "app/model/page/PetResources.h"
#include "app/model/geometry/ScreenPositions.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"

#include <QGridLayout>

namespace {

const QString kHelp =
    QStringLiteral("轻点摸摸，左右拖动可移动，向上拖动可拎起，拖到屏幕右下角松手可以藏身，右键打开快捷菜单");

} // namespace

Size MewlinController::baseSize() const
{
    Size size = petSize;
    if (activeKeyboard)
        size = keyboardSize;
    else if (activeToy)
        size.height = playHeight;
    const double scale = preferences.scaleFactor();
    return {size.width * scale, size.height * scale};
}

void MewlinController::createPanel()
{
    const Size size = baseSize();
    delete panel;
    delete web;
    panel = new DeskPetPanel(size);
    panel->setWindowTitle(preferences.name);
    panel->setLevel(3);
    panel->setIgnoresMouseEvents(true);

    // The page, the input view over it and the reminder card, stacked in one container.
    auto* container = new QWidget;
    container->resize(int(size.width), int(size.height));
    auto* layout = new QGridLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    web = services.makeWebView(this);
    if (QWidget* view = web->widget())
        layout->addWidget(view, 0, 0);
    connect(web, &WebView::messageReceived, this, &MewlinController::receive);
    connect(web, &WebView::loadFailed, this, &MewlinController::loadFailed);
    connect(web, &WebView::processTerminated, this, [this] { webContentProcessDidTerminate(web); });
    web->navigationPolicy = [self = QPointer<MewlinController>(this)](const QUrl& url, bool) {
        return self && self->allowsNavigation(url);
    };
    input = new PetInputView(services.clock, container);
    layout->addWidget(input, 0, 0);
    input->raise();
    agentReminder.attach(container);
    panel->setContent(container);

    installInputCallbacks();
    input->setAccessibleName(QStringLiteral("桌宠") + preferences.name);
    input->setAccessibleDescription(kHelp);

    // Place it: on the preferred display, else where the stored point lies, else on the main screen.
    const std::optional<Point> stored =
        ScreenPositions::storedPoint(defaults->object(QStringLiteral("position")));
    const std::optional<QString> preferred = defaults->string(QStringLiteral("preferredDisplay"));
    const QList<ScreenInfo> screens = services.screens->screens();
    const auto match = std::find_if(screens.cbegin(), screens.cend(), [&](const ScreenInfo& screen) {
        return displayKey(screen) == preferred;
    });
    if (match != screens.cend()) {
        restorePosition(*match, stored);
    } else {
        std::optional<ScreenInfo> screen = stored ? screenNearPoint(*stored) : std::nullopt;
        if (!screen)
            screen = services.screens->mainScreen();
        if (screen)
            restorePosition(*screen, stored);
    }

    updateFullScreenVisibility();
    if (showingPet())
        panel->orderFront();

    if (const QMetaObject::Connection c =
            connect(services.screens, &Screens::screensChanged, this,
                    &MewlinController::applicationDidChangeScreenParameters, Qt::UniqueConnection))
        observers.append(c);

    web->load(PetResources::page(QStringLiteral("pet.html")));
}

void MewlinController::resizeOverlay(bool save)
{
    if (vocabularyFrame)
        return;
    if (cursorJumpFrame)
        closeCursorJumpViewport(QJsonObject{{QStringLiteral("token"), cursorJumpFrame->token}});
    const Size size = baseSize();
    if (!panel)
        return;
    const Rect current = panel->frame();
    if (std::abs(current.height() - size.height) < 1 && std::abs(current.width() - size.width) < 1)
        return;

    if (corner && !revealReminderCat) {
        if (const auto screen = screenNearPoint(current.center())) {
            panel->setFrame(Rect(DeskCatCorner::peekOrigin(size, screen->frame, screen->visibleFrame), size));
            if (save)
                savePosition();
            return;
        }
    }

    // Keep the centre x and the bottom.
    Point origin{current.midX() - size.width / 2, current.minY()};
    if (const auto screen = screenNearPoint(current.center()))
        origin = clamp(origin, screen->visibleFrame, 0);
    panel->setFrame(Rect(origin, size));
    if (const auto screen = screenNearPoint(panel->frame().center())) {
        if (const auto ground = groundPosition(DeskCatProfile::primaryID, origin, screen->visibleFrame,
                                               DeskGroundMotion::placement()))
            panel->setFrameOrigin(*ground);
    }
    if (save)
        savePosition();
}

void MewlinController::applicationDidChangeScreenParameters()
{
    if (!desktopStarted)
        return;
    resetCursorHunt();
    dismissContextMenu();
    closeVocabulary(true);

    const auto screen = panel ? screenNearPoint(panel->frame().center()) : std::nullopt;
    if (!screen) {
        updateControlDisplays();
        return;
    }
    workProp.reset();
    stopWalk(false);
    if (!corner || revealReminderCat) {
        restorePosition(*screen, panel->frame().origin);
    } else {
        finishCornerAnimation();
        panel->setFrameOrigin(
            DeskCatCorner::peekOrigin(panel->frame().size, screen->frame, screen->visibleFrame));
    }
    for (DeskCompanion* companion : std::as_const(companions))
        companion->repositionAfterDisplayChange();
    send(QStringLiteral("separateWorkProps"), QJsonValue::Null);
    updateFullScreenVisibility();
    updateControlDisplays();
}
