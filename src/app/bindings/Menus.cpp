// The status item arrives later; until then the application has none.
#include "app/bindings/Menus.h"

#include "app/hub/MewlinController.h"
#include "ui/PetContextMenu.h"

#include <QSystemTrayIcon>

Menus::Menus(MewlinController& hub) : QObject(&hub), hub(hub) {}

Menus::~Menus()
{
    PetContextMenu* menu = contextMenu;
    contextMenu = nullptr;
    delete menu;
}

void Menus::createMenus() {}

void Menus::refreshStatusTitle() {}

void Menus::setStatusToolTip(const QString& text)
{
    if (statusItem)
        statusItem->setToolTip(text);
}
