import QtQuick
import Mewlin

// A list of controls stacked.
DeskEditorChildren {
    // The control this draws the node of.
    property Item control
    nodes: control.node.children
    center: control.center
    spacing: control.kind === "section" ? 4 : control.kind === "outfit-actions" ? 6
           : control.kind === "outfit-list" || control.kind === "week-list" ? 3 : 5
}
