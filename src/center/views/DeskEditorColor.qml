import QtQuick
import Mewlin

// A colour well.
Item {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    implicitWidth: well.implicitWidth
    implicitHeight: well.implicitHeight
    DeskColorWell {
        id: well
        objectName: "well"
        title: control.node.title
        color: control.node.textColor
        hasColor: control.node.textColor.a > 0
        onPicked: (red, green, blue) => control.list.send(control.node, control.node.pick(red, green, blue))
    }
}
