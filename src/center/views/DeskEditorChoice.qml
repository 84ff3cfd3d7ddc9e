// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// A pop-up menu of options after its title.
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
    DeskEditorSelect {
        objectName: "node." + control.node.nodeId
        Layout.fillWidth: true
        title: control.node.title
        options: control.node.options
        selection: control.node.text
        onChosen: value => control.list.send(control.node, control.node.write(value))
    }
}
