// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A colour well after its title.
RowLayout {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    spacing: 6
    Text {
        objectName: "controlTitle"
        Layout.fillWidth: true
        visible: text !== ""
        text: control.node.title
        textFormat: Text.PlainText
        color: DeskTheme.label
        font.pixelSize: 12
        Accessible.ignored: true
    }
    DeskColorWell {
        id: well
        objectName: "well"
        title: control.node.title
        color: control.node.textColor
        hasColor: control.node.textColor.a > 0
        onPicked: (red, green, blue) => control.list.send(control.node, control.node.pick(red, green, blue))
    }
}
