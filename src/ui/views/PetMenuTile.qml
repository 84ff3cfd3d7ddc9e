// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A tile of the menu: its artwork or symbol over a one-line title that shrinks to 82 % before it is cut.
// Named after the command it sends.
DeskSelectionButton {
    id: tile
    required property var menu
    required property string kind
    property var value
    // An image source; the symbol stands in while it is missing or does not load.
    property string artwork: ""

    objectName: PetMenuCatalog.commandName(kind, value)
    recessed: true
    padding: 4
    implicitHeight: Math.max(46, implicitContentHeight + topPadding + bottomPadding)
    Layout.fillWidth: true
    Layout.preferredWidth: 10
    Layout.minimumWidth: 10
    Layout.minimumHeight: 46
    Accessible.selectable: true
    Accessible.selected: selected
    onClicked: menu.perform(kind, value)

    contentItem: Item {
        implicitWidth: Math.max(icon.width, title.implicitWidth)
        implicitHeight: icon.height + 3 + title.implicitHeight

        Item {
            id: icon
            anchors.horizontalCenter: parent.horizontalCenter
            y: (parent.height - parent.implicitHeight) / 2
            width: 23
            height: 21
            Accessible.ignored: true

            Image {
                id: artworkImage
                objectName: "artwork"
                anchors.fill: parent
                visible: status === Image.Ready
                source: tile.artwork
                sourceSize: Qt.size(46, 42)
                fillMode: Image.PreserveAspectFit
                smooth: true
                asynchronous: false
            }
            DeskSymbol {
                anchors.centerIn: parent
                visible: !artworkImage.visible
                name: tile.symbol
                size: 17
                tint: tile.ink
            }
        }
        Text {
            id: title
            anchors.top: icon.bottom
            anchors.topMargin: 3
            width: parent.width
            height: implicitHeight
            text: tile.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 11
            font.weight: Font.Medium
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9 // 82 % of 11
            elide: Text.ElideRight
            maximumLineCount: 1
            color: tile.ink
        }
    }

    DeskSymbol {
        objectName: "selectedMark"
        z: 11
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        visible: tile.selected
        name: "checkmark.circle.fill"
        size: 10
        tint: tile.ink
    }
}
