// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A switch after its title.
RowLayout {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    readonly property alias toggle: toggle
    spacing: 8
    implicitHeight: 27
    Text {
        Layout.fillWidth: true
        text: control.node.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
        font.pixelSize: 13
        Accessible.ignored: true
    }
    DeskSwitch {
        id: toggle
        objectName: "switch"
        on: control.node.text === "true"
        Accessible.name: control.node.title
        onFlipped: value => control.list.send(control.node, control.node.write(value ? "true" : "false"))
    }
}
