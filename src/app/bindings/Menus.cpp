// The status item and the context menu arrive later; until then the application has none and no menu is
// ever open.
#include "app/bindings/Menus.h"

#include "app/hub/MewlinController.h"

#include <QSystemTrayIcon>

Menus::Menus(MewlinController& hub) : QObject(&hub), hub(hub) {}

void Menus::createMenus() {}

void Menus::refreshStatusTitle() {}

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
