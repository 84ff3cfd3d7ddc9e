// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A titled row of controls, under a divider when it follows a row.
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
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + dividerSpace
    Rectangle {
        objectName: "divider"
        visible: control.dividerSpace > 0
        width: parent.width
        height: 1
        color: DeskTheme.stroke
    }
    RowLayout {
        id: row
        y: control.dividerSpace
        width: parent.width
        spacing: 8
        implicitHeight: Math.max(26, rowChildren.implicitHeight)
        Text {
            objectName: "rowTitle"
            Layout.fillWidth: true
            text: control.node.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: DeskTheme.label
            font.pixelSize: 13
            Accessible.ignored: true
        }
        DeskEditorChildren {
            id: rowChildren
            layout: "row"
            spacing: 8
            nodes: control.node.children
            editor: control.list.editor
        }
    }
}
