// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Mewlin

// The menu's header: the brand mark, the cat's name over its status row, and the outfit, control-center
// and close buttons.
Rectangle {
    id: header
    required property var menu
    readonly property var menuState: menu.menuState
    readonly property bool focusActive: menuState.focusPhase === "running" || menuState.focusPhase === "paused"
    readonly property string statusText: focusActive ? "专注陪伴中" : menuState.status
    readonly property color dotColour: !menuState.ready || menuState.sleeping || menuState.yawning
                                       ? Qt.rgba(menu.quiet.r, menu.quiet.g, menu.quiet.b, menu.quiet.a * 0.55)
                                       : focusActive ? DeskTheme.controlTint
                                       : Qt.rgba(0.44, 0.62, 0.43, 1)

    implicitHeight: 56
    color: DeskTheme.role("surface", DeskAccessibility.reduceTransparency ? 1.0 : 0.58)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 9

        Image {
            objectName: "header.brand"
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            source: "image://center/native-or-icon/brand"
            sourceSize: Qt.size(56, 56)
            fillMode: Image.PreserveAspectFit
            smooth: true
            cache: false
            Accessible.ignored: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            spacing: 3
            Text {
                objectName: "header.name"
                Layout.fillWidth: true
                text: header.menuState.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: DeskTheme.label
            }
            RowLayout {
                objectName: "header.status"
                Layout.fillWidth: true
                visible: header.statusText !== ""
                spacing: 5
                readonly property string text: header.statusText
                Rectangle {
                    objectName: "header.statusDot"
                    Layout.preferredWidth: 6
                    Layout.preferredHeight: 6
                    radius: 3
                    antialiasing: true
                    color: header.dotColour
                    Accessible.ignored: true
                }
                Text {
                    Layout.fillWidth: true
                    text: header.statusText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    color: header.menu.quiet
                }
            }
        }

        RowLayout {
            spacing: 6
            PetMenuHeaderAction {
                menu: header.menu
                kind: "appearance"
                text: "换装"
                symbol: "tshirt.fill"
                iconTint: DeskTheme.color(0x8D4480, 0xE6A9D9)
            }
            PetMenuHeaderAction {
                menu: header.menu
                kind: "controlCenter"
                text: "控制中心"
                symbol: "macwindow"
            }
            T.AbstractButton {
                id: closeButton
                objectName: "header.close"
                implicitWidth: 30
                implicitHeight: 30
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                opacity: down ? 0.82 : 1
                Accessible.role: Accessible.Button
                Accessible.name: "关闭菜单"
                Accessible.description: "关闭菜单（Esc）"
                Basic.ToolTip.text: "关闭菜单（Esc）"
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.delay: 800
                onClicked: header.menu.close()
                readonly property var look: DeskStyle.selection(false, true, enabled, down, hovered, visualFocus,
                                                                DeskAccessibility.increaseContrast)
                background: Rectangle {
                    radius: 7
                    antialiasing: true
                    color: DeskTheme.role(closeButton.look.fill)
                    border.width: closeButton.look.outline !== "" ? closeButton.look.outlineWidth : 0
                    border.color: DeskTheme.role(closeButton.look.outline)
                }
                contentItem: Item {
                    DeskSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 11
                        tint: header.menu.quiet
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: DeskTheme.stroke
    }
}
