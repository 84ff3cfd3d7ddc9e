// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A card's heading: its controls and a note.
RowLayout {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    spacing: 5
    DeskEditorChildren {
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        layout: "row"
        nodes: control.node.children
        editor: control.list.editor
    }
    Item { Layout.fillWidth: true }
    Text {
        objectName: "headingNote"
        text: control.node.look.note
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: control.list.secondary
    }
}
