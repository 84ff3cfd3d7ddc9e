// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// The placeholder of an empty list: the symbol on a pale tile in the section's tint, then the title.
Item {
    id: empty
    property string title
    property string symbol
    // 0 to-dos, 1 water, anything else the countdown tint.
    property int section: 0
    readonly property color tint: section === 0 ? DeskTheme.selectionInk
                                : section === 1 ? DeskTheme.color(0x117C83, 0x56D7DC)
                                : DeskTheme.color(0xB05B10, 0xFFAE64)

    implicitWidth: column.implicitWidth
    implicitHeight: Math.max(96, column.implicitHeight)

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 9
        Rectangle {
            objectName: "emptyTile"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            radius: 9
            color: Qt.rgba(empty.tint.r, empty.tint.g, empty.tint.b, 0.13)
            Accessible.ignored: true
            DeskSymbol {
                anchors.centerIn: parent
                name: empty.symbol
                size: 17
                tint: empty.tint
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: empty.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: DeskTheme.role("label", 0.6)
        }
    }
}
