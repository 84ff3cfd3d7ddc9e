import QtQuick
import Mewlin

// The controls of a node list, one per node in the list's order: stacked ("column"), side by side
// ("row") or in as many columns of at least `minimumCell` as fit ("grid"). Each control is loaded by
// address, which lets a control hold the controls of its children.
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

    Repeater {
        model: list.nodes
        delegate: Loader {
            id: slot
            required property QtObject node
            width: list.layout === "column" ? list.width : list.layout === "grid" ? list.cellWidth : implicitWidth
            Component.onCompleted: setSource(Qt.resolvedUrl("DeskNativeEditorControl.qml"),
                                             { node: slot.node, center: Qt.binding(() => list.center),
                                               room: Qt.binding(() => list.layout === "row" ? 100000
                                                                      : list.layout === "grid" ? list.cellWidth
                                                                      : list.width) })
        }
    }
}
