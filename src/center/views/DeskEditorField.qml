import QtQuick
import Mewlin

// A text or number field.
DeskField {
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    text: node.text
    placeholderText: node.title
    implicitHeight: 28
    implicitWidth: 120
    Accessible.name: node.title
    onTextEdited: list.send(node, node.write(text))
    onAccepted: list.send(node, node.submit())
}
