// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A collapsible group: the label toggles the node's `expanded`; the body shows while it is open.
ColumnLayout {
    id: group
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    readonly property bool bold: node.kind === "outfit-details"
    spacing: 0
    DeskSelectionButton {
        id: header
        objectName: "disclosure"
        Layout.fillWidth: group.bold
        recessed: false
        selected: false
        leftPadding: 4
        rightPadding: 4
        text: group.node.look.label
        implicitHeight: Math.max(group.bold ? 25 : 22, implicitContentHeight + topPadding + bottomPadding)
        Accessible.role: Accessible.Button
        onClicked: group.node.expanded = !group.node.expanded
        contentItem: RowLayout {
            spacing: 5
            DeskSymbol {
                name: "chevron.right"
                size: 9
                tint: group.list.secondary
                rotation: group.node.expanded ? 90 : 0
            }
            Text {
                Layout.fillWidth: group.bold
                text: group.node.look.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: group.bold ? Font.DemiBold : Font.Normal
                color: DeskTheme.label
            }
        }
    }
    DeskEditorChildren {
        objectName: "disclosureBody"
        Layout.fillWidth: true
        Layout.topMargin: group.bold ? 6 : 4
        visible: group.node.expanded
        spacing: group.bold ? 4 : 5
        nodes: group.node.children
        editor: group.list.editor
    }
}
