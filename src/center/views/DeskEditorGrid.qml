// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A grid of controls.
DeskEditorChildren {
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    layout: "grid"
    spacing: 4
    minimumCell: node.variant === "compact" ? 64 : 76
    nodes: node.children
    editor: list.editor
}
