#pragma once

#include "platform/Geometry.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class MewlinController;
class PetContextMenu;
class QMenu;
class QSystemTrayIcon;
class StatusMenu;

// The status item with its menu and the cats' context menu. Until they are built the application has no
// status item and no menu ever opens.
class Menus : public QObject {
    Q_OBJECT
public:
    explicit Menus(MewlinController& hub);

    // The status item with its menu and the application-wide shortcuts.
    void createMenus();
    void refreshStatusTitle();
    // Null until createMenus().
    StatusMenu* statusMenu() const { return status; }
    void setStatusMenuOpen(bool open) { statusMenuOpen = open; }
    void setStatusToolTip(const QString& text);
    // The status menu or a context menu is open.
    bool isOpen() const { return statusMenuOpen || contextMenu; }
    bool contextMenuOpen() const { return contextMenu; }

    void showContextMenu(Point at, const QUuid& cat);
    // Rebuilds an open context menu's state, or dismisses it when its cat is gone.
    void refreshContextMenu();
    std::optional<Rect> contextMenuFrame() const;
    void keepContextMenuClear();
    void dismissContextMenu();

    // Sets what an open menu sets; for test rigs.
    void restore(bool statusMenuIsOpen) { statusMenuOpen = statusMenuIsOpen; }

private:
    MewlinController& hub;
    QPointer<QMenu> menu;
    QPointer<QSystemTrayIcon> statusItem;
    StatusMenu* status = nullptr; // a child, made by createMenus()
    bool statusMenuOpen = false;
    PetContextMenu* contextMenu = nullptr; // the open context menu, at most one
};
