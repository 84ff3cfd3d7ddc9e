// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A section heading.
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
    color: DeskTheme.label
    text: node.title
    font.pixelSize: 14
    font.weight: Font.DemiBold
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
