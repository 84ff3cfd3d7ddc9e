import QtQuick
import Mewlin

// A pop-up menu of options.
DeskEditorSelect {
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    title: node.title
    options: node.options
    selection: node.text
    onChosen: value => list.send(node, node.write(value))
}
