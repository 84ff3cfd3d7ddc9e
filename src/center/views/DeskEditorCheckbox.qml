// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A check box.
DeskCheckbox {
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: (node.disabled ? 0.5 : 1) * look.opacity
    checkable: false
    checked: node.text === "true"
    text: node.title
    implicitHeight: Math.max(26, implicitIndicatorHeight)
    onClicked: list.send(node, node.write(checked ? "false" : "true"))
}
