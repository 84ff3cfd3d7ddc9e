// The status item (built by StatusMenu) and the cats' context menus.
#include "app/bindings/Menus.h"

#include "app/bindings/StatusMenu.h"
#include "app/hub/MewlinController.h"
#include "ui/PetContextMenu.h"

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
}

void Menus::createMenus()
{
    if (status)
        return;
    status = new StatusMenu(hub, this);
    status->createMenus();
    status->setPageToolTip(pageToolTip);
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
