// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// A plain button with its caption alone (no picture, swatch or symbol, not "personality").
DeskControlButton {
    id: button
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    // A button that does not fill takes its natural width, at most the width offered.
    width: !node.look.fills ? Math.min(implicitWidth, list.room) : list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: (node.disabled ? 0.5 : 1) * (enabled ? 1 : 0.48)
    kind: node.look.buttonKind
    text: node.title
    implicitHeight: Math.max(node.hasVariant ? 22 : 0, 28, implicitContentHeight + topPadding + bottomPadding)
    Accessible.name: node.title
    Accessible.role: Accessible.Button
    Accessible.selected: node.selected
    Basic.ToolTip.visible: hovered && node.title !== ""
    Basic.ToolTip.delay: 600
    Basic.ToolTip.text: hovered ? list.markupFree(node.title) : ""
    onClicked: list.send(node, node.click())
    contentItem: Text {
        objectName: "buttonCaption"
        text: button.node.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font: button.font
        color: button.ink
    }
}
