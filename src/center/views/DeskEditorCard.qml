import QtQuick
import Mewlin

// A look's card.
Rectangle {
    // The control this draws the node of.
    property Item control
    implicitHeight: cardChildren.implicitHeight + 18
    radius: 10
    color: DeskTheme.fieldSurface
    DeskEditorChildren {
        id: cardChildren
        x: 9
        y: 9
        width: parent.width - 18
        spacing: 7
        nodes: control.node.children
        center: control.center
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: DeskTheme.stroke
    }
}
