// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/MenusDesk.h"
#include "ui/model/DeskStatusMenuRules.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

class LoginItem;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

// The status item in the tray with its menu, and the application-wide shortcuts of the main menu. Items
// are found by the keys of `DeskStatusMenuLooks`; every item and shortcut sends its command of the menus'
// vocabulary (`commanded`), which the menus perform for no cat in particular.
class StatusMenu : public QObject {
    Q_OBJECT
public:
    // What the status menu uses of the desktop: the menus' own.
    using Desk = MenusDesk;

    explicit StatusMenu(Desk desk, QObject* parent = nullptr);
    ~StatusMenu() override;

    // Builds the shortcuts, the menu and the status item, once.
    void createMenus();
    void refreshStatusTitle();
    // The menu is about to open or has closed.
    void menuWillOpen();
    void menuDidClose();
    bool isOpen() const { return open; }
    // What the controller's state says of the menu, and applying it when it changed.
    DeskStatusMenuState state() const;
    void refresh();

    QMenu* menu() const;
    QSystemTrayIcon* statusItem() const;
    // An item by its key ("20", "12/1", "7/feather", "16/<display number>"); null when there is none.
    QAction* item(const QString& key) const { return items.value(key); }
    // The application-wide shortcuts: "preferences", "quit", "close".
    QAction* shortcut(const QString& name) const { return shortcuts.value(name); }
    QString statusTitle() const { return statusText; }
    // The page's own line in the tooltip: "Mewlin" while it is fine, its failure otherwise.
    void setPageToolTip(const QString& text);

    // The login item's switch, for the command that toggles it.
    void toggleLogin();
    // The login item is registered or waits for approval.
    bool loginRegistered() const;
    // The main menu's "关闭窗口": closes our window that has the focus.
    void closeWindow();

signals:
    // The menu opened or closed.
    void openChanged(bool open);
    // An item or a shortcut was chosen.
    void commanded(const PetMenuCommand& command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An item sending `command`, none for a line of text.
    QAction* add(QMenu* menu, const QString& key, const QString& title,
                 const std::optional<PetMenuCommand>& command);
    // A checkable item whose data is `value`.
    QAction* addChoice(QMenu* menu, const QString& key, const QString& title, const QVariant& value,
                       const PetMenuCommand& command);
    void createShortcuts();
    // The focus submenu's items for the session now.
    void rebuildFocusMenu(QMenu* submenu);
    void rebuildDisplays(const QList<uint32_t>& order, const DeskStatusMenuLooks& looks);
    void apply(const DeskStatusMenuLooks& looks);
    void updateIcon();

    Desk desk;
    QPointer<QMenu> statusMenu;
    QPointer<QMenu> displaysMenu;
    QPointer<QSystemTrayIcon> icon;
    QTimer* refreshTimer = nullptr;
    // The state the items show; none before the first refresh.
    std::optional<DeskStatusMenuState> shownState;
    // The executable's entry, its path resolved once.
    mutable std::unique_ptr<LoginItem> login;
    LoginItem& loginItem() const;
    QHash<QString, QAction*> items;
    QHash<QString, QAction*> shortcuts;
    QList<QAction*> displayItems;
    bool created = false;
    bool open = false;
    bool badge = false;
    QString statusText;
    QString pageToolTip = QStringLiteral("Mewlin");

    // The tooltip stands for the title beside the icon and its accessibility label.
    void applyToolTip();
};
