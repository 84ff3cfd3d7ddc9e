// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// The controls of a node list, one per node in the list's order: stacked ("column"), side by side
// ("row") or in as many columns of at least `minimumCell` as fit ("grid"). Each control is the file of
// its node's look, made straight from the list (`DeskEditorControls`); it takes its place, width and
// `editor` from the list (its `list`) and sends through it.
Grid {
    id: controls
    property DeskEditorNodes nodes
    property DeskEditorState editor
    property string layout: "column"
    property real minimumCell: 76
    // Its controls made only once it is wider than 0 (a column whose width a layout gives later).
    property bool waitsForWidth: false
    readonly property int cells: Math.max(1, Math.floor((width + columnSpacing) / (minimumCell + columnSpacing)))
    readonly property real cellWidth: (width - columnSpacing * (cells - 1)) / cells

    columns: layout === "row" ? Math.max(1, nodes ? nodes.count : 1) : layout === "grid" ? cells : 1
    spacing: 5

    // The width each control gets: the list's, a grid cell's, or (in a row) its own natural width.
    readonly property real slotWidth: layout === "column" ? width : layout === "grid" ? cellWidth : -1
    // The width a control may take at most.
    readonly property real room: layout === "row" ? 100000 : layout === "grid" ? cellWidth : width
    readonly property color secondary: DeskTheme.role("label", 0.6)

    // The messages a node's act gave ({value, live} each), to the studio page.
    function send(node, messages) {
        if (!editor)
            return
        for (const message of messages)
            editor.activate(node.nodeId, message.value, message.live)
    }
    // The style's tool tip reads markup; a page text is shown as the characters it holds.
    function markupFree(text) {
        return text === "" ? "" : "<span>" + text.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                                                  .replace(/>/g, "&gt;") + "</span>"
    }

    DeskEditorControls {
        nodes: controls.nodes
        waiting: controls.waitsForWidth && controls.slotWidth <= 0
    }
}
