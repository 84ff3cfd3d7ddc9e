// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A look's card.
Rectangle {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    implicitHeight: cardChildren.implicitHeight + 18
    radius: 10
    color: DeskTheme.fieldSurface
    DeskEditorChildren {
        id: cardChildren
        x: 9
        y: 9
        width: parent.width - 18
        spacing: 7
        nodes: control.node.children
        editor: control.list.editor
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: DeskTheme.stroke
    }
}
