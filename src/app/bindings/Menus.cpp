// The status item is built by StatusMenu; the context menu arrives later and until then no context menu is
// ever open.
#include "app/bindings/Menus.h"

#include "app/bindings/StatusMenu.h"
#include "app/hub/MewlinController.h"

#include <QMenu>
#include <QSystemTrayIcon>

Menus::Menus(MewlinController& hub) : QObject(&hub), hub(hub) {}

void Menus::createMenus()
{
    if (status)
        return;
    status = new StatusMenu(hub, this);
    status->createMenus();
    menu = status->menu();
    statusItem = status->statusItem();
}

void Menus::refreshStatusTitle()
{
    if (status)
        status->refreshStatusTitle();
}

void Menus::setStatusToolTip(const QString& text)
{
    if (statusItem)
        statusItem->setToolTip(text);
}

void Menus::showContextMenu(Point, const QUuid&) {}

void Menus::refreshContextMenu() {}

std::optional<Rect> Menus::contextMenuFrame() const
{
    return std::nullopt;
}

void Menus::keepContextMenuClear() {}

void Menus::dismissContextMenu() {}
