// The status item (built by StatusMenu) and the cats' context menus.
#include "app/bindings/Menus.h"

#include "app/bindings/StatusMenu.h"
#include "app/hub/MewlinController.h"
#include "ui/PetContextMenu.h"

#include <QTimer>

#include <utility>

namespace {

// After the page says it is ready, its first frame is still on its way.
constexpr int kPrepareDelayMilliseconds = 500;

} // namespace

Menus::Menus(MewlinController& hub) : QObject(&hub), hub(hub)
{
    connect(&hub, &MewlinController::displaysChanged, this, &Menus::dismissContextMenu);
    connect(&hub, &MewlinController::quitting, this, &Menus::dismissContextMenu);
}

Menus::~Menus()
{
    PetContextMenu* open = contextMenu;
    contextMenu = nullptr;
    delete open;
    delete std::exchange(spareMenu, nullptr);
}

void Menus::createMenus()
{
    if (status)
        return;
    status = new StatusMenu(hub, this);
    status->createMenus();
    status->setPageToolTip(pageToolTip);
    // Once the cat is drawn and the event queue is quiet, the menus are made ready.
    connect(&hub, &MewlinController::rendererReady, this,
            [this] { QTimer::singleShot(kPrepareDelayMilliseconds, this, &Menus::prepareMenus); });
}

void Menus::refreshStatusTitle()
{
    if (status)
        status->refreshStatusTitle();
}

void Menus::setStatusToolTip(const QString& text)
{
    pageToolTip = text;
    if (status)
        status->setPageToolTip(text);
}
