// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A list of controls stacked.
DeskEditorChildren {
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    nodes: node.children
    editor: list.editor
    spacing: node.kind === "section" ? 4 : node.kind === "outfit-actions" ? 6
           : node.kind === "outfit-list" || node.kind === "week-list" ? 3 : 5
}
