// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A row whose first control carries its own title (a slider, a check box): its controls stacked, under
// a divider when it follows a row.
Item {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    readonly property real dividerSpace: node.dividerBefore ? 5 : 0
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    implicitWidth: stack.implicitWidth
    implicitHeight: stack.implicitHeight + dividerSpace
    Rectangle {
        objectName: "divider"
        visible: control.dividerSpace > 0
        width: parent.width
        height: 1
        color: DeskTheme.stroke
    }
    DeskEditorChildren {
        id: stack
        y: control.dividerSpace
        width: parent.width
        nodes: control.node.children
        editor: control.list.editor
    }
}
