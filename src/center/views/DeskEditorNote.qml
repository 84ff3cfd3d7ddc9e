// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A line of text.
Text {
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    text: node.title
    font.pixelSize: 11
    color: list.secondary
}
