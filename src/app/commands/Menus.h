// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/MenusDesk.h"
#include "pet/cat/CatMenus.h"
#include "platform/Geometry.h"
#include "ui/model/PetMenuState.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class DeskCatActions;
class PetContextMenu;
class StatusMenu;
struct ScreenInfo;

// The status item with its menu and the cats' context menu: opening it beside a cat's head, its snapshot
// and keeping it up to date; and the one perform of every command, whichever menu or page sends it. Until
// the status item is built the application has none.
class Menus : public QObject, public CatMenus {
    Q_OBJECT
public:
    // What the menus use of the desktop; the hub hands it in.
    using Desk = MenusDesk;

    Menus(Desk desk, QObject* parent);
    ~Menus() override;

    // The status item with its menu and the application-wide shortcuts.
    void createMenus();
    void refreshStatusTitle();
    // Null until createMenus().
    StatusMenu* statusMenu() const { return status; }
    void setStatusMenuOpen(bool open) { statusMenuOpen = open; }
    void setStatusToolTip(const QString& text);
    // The status menu or a context menu is open.
    bool isOpen() const override { return statusMenuOpen || contextMenu; }
    bool contextMenuOpen() const { return contextMenu; }
    bool controlWindowShown() const override;
    bool showsTypingReadout() const override;
    bool takesPointer(Point point) const override;
    PetContextMenu* contextMenuPanel() const { return contextMenu; }

    void showContextMenu(Point at, const QUuid& cat);
    // The page's first frame is on its way; once the menus exist they are made ready.
    void rendererReady();
    // Builds the main cat's menu and the status menu's window ahead of their first opening.
    void prepareMenus();
    // The cat's head box in screen points; none for an unknown cat or a main cat not on screen.
    std::optional<Rect> contextMenuHead(const QUuid& cat) const;
    // The snapshot a menu shows for the cat; none when the id names no cat.
    std::optional<PetMenuState> contextMenuState(const QUuid& cat) const;
    // Rebuilds an open context menu's state, or dismisses it when its cat is gone.
    void refreshContextMenu();
    // The open context menu's frame in screen points; none without one.
    std::optional<Rect> contextMenuFrame() const;
    // Moves an open context menu off the cat it would cover.
    void keepContextMenuClear();
    void dismissContextMenu();
    // Carries out one command of the cat's menu, the status item or the control center for the cat it
    // names; a null id (the status item's) names none.
    void perform(const PetMenuCommand& command, const QUuid& cat);

private:
    void showTypingReadout(const QString& text);
    void showKeyboard();
    // The main cat's or a companion's commands; none for an unknown id.
    DeskCatActions* catActions(const QUuid& cat) const;
    std::optional<ScreenInfo> displayNumbered(uint32_t number) const;

    Desk desk;
    // What the page says of itself in the status item's tooltip.
    QString pageToolTip = QStringLiteral("Mewlin");
    StatusMenu* status = nullptr; // a child, made by createMenus()
    bool statusMenuOpen = false;
    PetContextMenu* contextMenu = nullptr; // the open context menu, at most one
    PetContextMenu* spareMenu = nullptr;   // the main cat's, closed and ready to open
    PetContextMenu* makeContextMenu(const QUuid& cat, const PetMenuState& state, const Rect& frame);
    void watchDismiss(PetContextMenu* menu);
};
