// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A tile that picks a section.
DeskSelectionButton {
    id: tile
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: (node.disabled ? 0.5 : 1) * look.opacity
    selected: node.selected
    recessed: false
    cornerRadius: 7
    leftPadding: 8
    rightPadding: 8
    text: node.title
    implicitHeight: Math.max(31, implicitContentHeight + topPadding + bottomPadding)
    Accessible.selected: node.selected
    onClicked: list.send(node, node.click())
    contentItem: RowLayout {
        spacing: 5
        Text {
            Layout.fillWidth: true
            text: tile.node.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: DeskTheme.body
            color: DeskTheme.label
        }
        DeskSymbol {
            name: tile.node.selected ? "checkmark" : "chevron.right"
            size: 9
            tint: DeskTheme.label
        }
    }
}
