import QtQuick
import Mewlin

// A grid of controls.
DeskEditorChildren {
    // The control this draws the node of.
    property Item control
    layout: "grid"
    spacing: 4
    minimumCell: control.node.variant === "compact" ? 64 : 76
    nodes: control.node.children
    center: control.center
}
