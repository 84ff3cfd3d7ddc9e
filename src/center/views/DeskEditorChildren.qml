import QtQuick
import Mewlin

// The controls of a node list, one per node in the list's order: stacked ("column"), side by side
// ("row") or in as many columns of at least `minimumCell` as fit ("grid"). Each control takes its
// place, width and `center` from the list.
Grid {
    id: list
    property DeskEditorNodes nodes
    property DeskCenterState center
    property string layout: "column"
    property real minimumCell: 76
    readonly property int cells: Math.max(1, Math.floor((width + columnSpacing) / (minimumCell + columnSpacing)))
    readonly property real cellWidth: (width - columnSpacing * (cells - 1)) / cells

    columns: layout === "row" ? Math.max(1, nodes ? nodes.count : 1) : layout === "grid" ? cells : 1
    spacing: 5

    // The width each control gets: the list's, a grid cell's, or (in a row) its own natural width.
    readonly property real slotWidth: layout === "column" ? width : layout === "grid" ? cellWidth : -1
    // The width a control may take at most.
    readonly property real room: layout === "row" ? 100000 : layout === "grid" ? cellWidth : width

    Repeater {
        model: list.nodes
        // Made once per list; a control made by address can hold the controls of its children.
        delegate: Qt.createComponent("DeskNativeEditorControl.qml")
    }
}
