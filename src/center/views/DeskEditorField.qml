import QtQuick
import Mewlin

// A text or number field.
DeskField {
    // The control this draws the node of.
    property Item control
    text: control.node.text
    placeholderText: control.node.title
    implicitHeight: 28
    implicitWidth: 120
    Accessible.name: control.node.title
    onTextEdited: control.write(text)
    onAccepted: control.send(control.node.submit())
}
