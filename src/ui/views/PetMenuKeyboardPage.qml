// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The keyboard page: the skins, following the physical keyboard, putting the keyboard away and the typing
// readout; below, the following state and, while permission is missing, the two permission buttons.
ColumnLayout {
    id: page
    required property var menu
    readonly property var menuState: menu.menuState

    spacing: 8

    ColumnLayout {
        objectName: "keyboard.options"
        Layout.fillWidth: true
        spacing: 8
        enabled: page.menuState.orvoReady

        RowLayout {
            Layout.fillWidth: true
            spacing: 7
            Repeater {
                model: PetMenuCatalog.keyboardSkins
                delegate: PetMenuKeyboardTile {
                    required property var modelData
                    menu: page.menu
                    skin: modelData
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 7
            PetMenuSetting {
                menu: page.menu
                kind: "followKeyboard"
                text: "跟随实体键盘"
                symbol: "keyboard"
                switchedOn: page.menuState.keyboardFollowingSelected
                rowHeight: 34
            }
            PetMenuSetting {
                menu: page.menu
                kind: "clearKeyboard"
                text: "收起键盘"
                symbol: "tray"
                rowHeight: 34
                enabled: page.menuState.keyboard !== ""
            }
        }
        Text {
            objectName: "keyboard.readout"
            Layout.fillWidth: true
            text: page.menuState.typingReadout
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            font.weight: Font.Medium
            font.family: "monospace" // digits of one width
            color: page.menu.quiet
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: DeskTheme.stroke
    }

    ColumnLayout {
        objectName: "keyboard.footer"
        Layout.fillWidth: true
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 7
            DeskSymbol {
                objectName: "keyboard.detailSymbol"
                Layout.alignment: Qt.AlignTop
                name: page.menuState.keyboardFollowing === "following" ? "checkmark.circle" : "keyboard"
                size: 12
                tint: page.menu.quiet
            }
            Text {
                objectName: "keyboard.detail"
                Layout.fillWidth: true
                text: page.menuState.keyboardFollowingDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                font.weight: Font.Medium
                color: page.menu.quiet
            }
        }
        RowLayout {
            objectName: "keyboard.permission"
            visible: page.menuState.keyboardPermissionHelp !== ""
            spacing: 14
            DeskControlButton {
                objectName: PetMenuCatalog.commandName("requestKeyboardPermission")
                kind: "quiet"
                compact: true
                text: "申请权限"
                symbol: "lock.shield"
                onClicked: page.menu.perform("requestKeyboardPermission")
            }
            DeskControlButton {
                objectName: PetMenuCatalog.commandName("openKeyboardPermissions")
                kind: "quiet"
                compact: true
                text: "打开输入监控"
                symbol: "gearshape"
                onClicked: page.menu.perform("openKeyboardPermissions")
            }
        }
    }
}
