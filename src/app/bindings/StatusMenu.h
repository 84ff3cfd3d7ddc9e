// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/bindings/MenusDesk.h"
#include "ui/model/DeskStatusMenuRules.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class LoginItem;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

// The status item in the tray with its menu, and the application-wide shortcuts of the main menu. Items
// are found by the keys of `DeskStatusMenuLooks`; every item runs on the operations of the areas.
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

    // Item actions.
    void toggleLogin();
    // The login item is registered or waits for approval.
    bool loginRegistered() const;
    void toggleClickThrough();
    // The represented object holds seconds; only the known delays are taken.
    void idleSleepFromMenu(const QVariant& representedObject);
    // The represented object names the action; anything but a string does nothing.
    void actionFromMenu(const QVariant& representedObject);
    // The represented object holds the display number; a display that went away does nothing.
    void moveToDisplayFromMenu(const QVariant& representedObject);
    void requestKeyboardPermission();
    void showControlCenter();
    void showPreferences();
    void showAgentPreferences();
    void openWorkFromMenu();
    void checkOrvoUpdates();
    void quit();
    // The main menu's "关闭窗口": closes our window that has the focus.
    void closeWindow();

signals:
    // The menu opened or closed.
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* add(QMenu* menu, const QString& key, const QString& title, std::function<void()> action);
    QAction* addChoice(QMenu* menu, const QString& key, const QString& title, const QVariant& value,
                       std::function<void(const QVariant&)> action);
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
