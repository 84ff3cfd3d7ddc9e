import QtQuick
import Mewlin

// A button at its natural width that keeps the whole cell of its grid.
Item {
    id: cell
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    width: list.slotWidth
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    DeskEditorButton {
        id: button
        node: cell.node
        list: cell.list
    }
}
