// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A tool button of the quick card: symbol and title on one line. Named after the command it sends.
DeskSelectionButton {
    id: tool
    required property var menu
    required property string kind

    objectName: PetMenuCatalog.commandName(kind)
    recessed: true
    horizontalPadding: 2
    verticalPadding: 0
    implicitHeight: 31
    Layout.fillWidth: true
    Layout.preferredWidth: 10
    Layout.minimumHeight: 31
    onClicked: menu.perform(kind)

    contentItem: Item {
        implicitWidth: line.implicitWidth
        implicitHeight: line.implicitHeight
        Row {
            id: line
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 5
            DeskSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: tool.symbol
                size: 14
                tint: tool.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, line.parent.width - 19)
                text: tool.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Medium
                color: tool.ink
            }
        }
    }
}
