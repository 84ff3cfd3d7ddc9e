// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The settings page: desktop settings and a visit, do-not-disturb and sound, click-through and hiding the
// cats, the idle-sleep and display pull-downs, reload and quit.
ColumnLayout {
    id: page
    required property var menu
    readonly property var menuState: menu.menuState
    readonly property var displays: menuState.displays

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 7
        PetMenuSetting {
            menu: page.menu; kind: "desktopPreferences"; text: "桌面设置"; symbol: "slider.horizontal.3"
        }
        PetMenuSetting {
            menu: page.menu; kind: "visit"; text: "找伙伴玩"; symbol: "pawprint"
            enabled: page.menuState.ready && page.menuState.hasCompanions
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 7
        PetMenuSetting {
            menu: page.menu; kind: "toggleQuiet"; text: "免打扰"; symbol: "moon"
            switchedOn: page.menuState.doNotDisturb
        }
        PetMenuSetting {
            menu: page.menu; kind: "toggleSound"; text: "音效"; symbol: "speaker.wave.2"
            switchedOn: !page.menuState.muted
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 7
        PetMenuSetting {
            menu: page.menu; kind: "toggleClickThrough"; text: "鼠标穿透"; symbol: "cursorarrow"
            switchedOn: page.menuState.clickThrough
        }
        PetMenuSetting {
            menu: page.menu; kind: "hide"
            text: page.menuState.petHidden ? "显示猫咪" : "隐藏猫咪"
            symbol: page.menuState.petHidden ? "eye" : "eye.slash"
        }
    }
    RowLayout {
        objectName: "settings.pullDowns"
        Layout.fillWidth: true
        Layout.minimumHeight: 27
        spacing: 7

        PetMenuPullDown {
            objectName: "pullDown.idleSleep"
            menu: page.menu
            kind: "idleSleep"
            symbol: "moon.zzz"
            text: "空闲入睡 · " + (PetMenuCatalog.idleDelays.find(d => d.value === page.menuState.idleSleep) || { title: "" }).title
            entries: PetMenuCatalog.idleDelays.map(d => ({
                text: d.title, value: d.value, checked: d.value === page.menuState.idleSleep
            }))
        }
        PetMenuPullDown {
            objectName: "pullDown.display"
            visible: page.displays.length >= 2
            menu: page.menu
            kind: "moveToDisplay"
            symbol: "display"
            text: "移到显示器"
            entries: page.displays.map(d => ({ text: d.name, value: d.id, checked: d.current }))
        }
        Item { Layout.fillWidth: true }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 7
        PetMenuSetting {
            menu: page.menu; kind: "reload"; text: "重新载入"; symbol: "arrow.clockwise"
        }
        PetMenuSetting {
            menu: page.menu; kind: "quit"; text: "退出 Mewlin"; symbol: "power"
        }
    }
}
