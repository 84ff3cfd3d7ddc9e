// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A keyboard skin's tile: a miniature keyboard in the skin's colours over its title.
DeskSelectionButton {
    id: tile
    required property var menu
    // {value, title, shell, caps, accent, deep} of PetMenuCatalog.keyboardSkins.
    required property var skin
    // Key colours by row, keys from the left: the top row accent; the space bar deep; the right-hand key of
    // the lower rows accent.
    readonly property var rows: [
        [skin.accent, skin.accent, skin.accent, skin.accent, skin.accent, skin.accent, skin.accent],
        [skin.caps, skin.caps, skin.caps, skin.caps, skin.caps, skin.caps, skin.accent],
        [skin.caps, skin.caps, skin.deep, skin.deep, skin.deep, skin.caps, skin.accent]
    ]

    objectName: PetMenuCatalog.commandName("keyboard", skin.value)
    text: skin.title
    selected: !!menu && menu.menuState.keyboard === skin.value
    recessed: true
    padding: 0
    implicitHeight: 58
    Layout.fillWidth: true
    Layout.preferredWidth: 10
    Layout.preferredHeight: 58
    Accessible.selectable: true
    Accessible.selected: selected
    onClicked: menu.perform("keyboard", skin.value)

    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 5

            Rectangle {
                objectName: "miniature"
                anchors.horizontalCenter: parent.horizontalCenter
                width: keys.implicitWidth + 6
                height: keys.implicitHeight + 6
                radius: 5
                antialiasing: true
                color: tile.skin.shell
                Accessible.ignored: true

                Column {
                    id: keys
                    x: 3
                    y: 3
                    spacing: 2
                    Repeater {
                        model: tile.rows
                        delegate: Row {
                            required property var modelData
                            spacing: 2
                            Repeater {
                                model: modelData
                                delegate: Rectangle {
                                    required property color modelData
                                    width: 6
                                    height: 4
                                    radius: 1.6
                                    antialiasing: true
                                    color: modelData
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    antialiasing: true
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(tile.skin.deep.r, tile.skin.deep.g, tile.skin.deep.b, 0.18)
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tile.text
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: tile.ink
            }
        }
    }
}
