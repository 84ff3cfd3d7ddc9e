// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskKeyFollowState.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

// What the status menu shows depends on this much of the controller.
struct DeskStatusMenuState {
    bool ready = false; // the main page said "ready"
    bool hidden = false;
    bool hiddenForFullScreen = false;
    bool planHotKey = false;
    bool thoughtHotKey = false;
    bool focusRunning = false;
    bool showsWorkProps = true;
    bool quiet = false;
    bool catTucked = false; // the main cat or a companion is tucked in a screen corner
    bool walking = false;
    bool awake = true;
    bool automatic = true;
    bool followsTablet = true;
    bool loginRegistered = false;
    bool clickThrough = false;
    bool muted = false;
    bool hasCompanions = false;
    std::optional<QString> error;
    QString updateTitle;

    std::optional<QString> activeToy;      // raw value
    std::optional<QString> activeKeyboard; // raw value
    DeskKeyFollowState keyboardFollowing = DeskKeyFollowState::off;
    QString typingReadout;              // as last published
    std::optional<QString> captureMode; // raw value of the open capture window's mode
    bool broadcasting = false;          // the streaming server has a URL
    bool broadcastOnly = false;
    bool wearsProfession = false; // the main cat is among the cats wearing professions
    bool reduceMotion = false;
    int idleSleep = 30;

    struct Display {
        uint32_t number = 0;
        QString name;

        bool operator==(const Display&) const = default;
    };
    QList<Display> displays; // in screen order
    std::optional<uint32_t> catDisplay;

    bool operator==(const DeskStatusMenuState&) const = default;
};

// How one item looks.
struct DeskMenuItemLook {
    QString title;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    QString toolTip;
    QString shortcut; // the item's key, in Qt's portable text ("Ctrl+Alt+R"); the menu shows it natively

    bool operator==(const DeskMenuItemLook&) const = default;
};

// Items are named by their tag ("20") in the status menu, and inside a submenu by the submenu's tag and the
// item's tag or value: "12/1" (keyboard tags 1 to 5), "7/feather" (toys), "12/amber" (keyboard skins),
// "30/transparent", "30/close", "30/302" (streaming), "6/profession" (actions), "13/60" (idle sleep),
// "16/<display number>" (displays, in screen order).
struct DeskStatusMenuLooks {
    QMap<QString, DeskMenuItemLook> items;
    QList<uint32_t> displayOrder;

    DeskMenuItemLook look(const QString& key) const { return items.value(key); }
};

// The status menu's items for a state: every item whose title, visibility, enabled state, check mark or
// tooltip follows the state. Items not listed keep how they were made.
DeskStatusMenuLooks deskStatusMenuLooks(const DeskStatusMenuState& state);

// The status item's title beside the icon: the focus text, with the update mark when a newer version is
// known.
QString deskStatusTitle(const QString& focusStatus, bool updateAvailable);
// The status item's accessibility label.
QString deskStatusLabel(bool updateAvailable);
