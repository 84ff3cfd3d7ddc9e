import QtQuick
import Mewlin

// A colour well.
Item {
    // The control this draws the node of.
    property Item control
    implicitWidth: well.implicitWidth
    implicitHeight: well.implicitHeight
    DeskColorWell {
        id: well
        objectName: "well"
        title: control.node.title
        color: control.node.textColor
        hasColor: control.node.textColor.a > 0
        onPicked: (red, green, blue) => control.send(control.node.pick(red, green, blue))
    }
}
