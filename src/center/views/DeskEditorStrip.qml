import QtQuick
import Mewlin

// A strip of controls side by side.
DeskEditorChildren {
    // The control this draws the node of.
    property Item control
    layout: "row"
    spacing: 4
    nodes: control.node.children
    center: control.center
}
