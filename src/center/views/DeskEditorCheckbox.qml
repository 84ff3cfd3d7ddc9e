import QtQuick
import Mewlin

// A check box.
DeskCheckbox {
    // The control this draws the node of.
    property Item control
    checkable: false
    checked: control.node.text === "true"
    text: control.node.title
    implicitHeight: Math.max(26, implicitIndicatorHeight)
    onClicked: control.write(checked ? "false" : "true")
}
