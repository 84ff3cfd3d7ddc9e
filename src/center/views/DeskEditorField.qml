// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A text or number field after its title.
RowLayout {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "labelled." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    spacing: 6
    Text {
        objectName: "controlTitle"
        visible: text !== ""
        text: control.node.title
        textFormat: Text.PlainText
        color: DeskTheme.label
        font.pixelSize: 12
        Accessible.ignored: true
    }
    DeskField {
        objectName: "node." + control.node.nodeId
        Layout.fillWidth: true
        text: control.node.text
        placeholderText: control.node.title
        implicitHeight: 28
        implicitWidth: 120
        Accessible.name: control.node.title
        onTextEdited: control.list.send(control.node, control.node.write(text))
        onAccepted: control.list.send(control.node, control.node.submit())
    }
}
