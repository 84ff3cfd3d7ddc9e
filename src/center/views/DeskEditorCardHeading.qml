import QtQuick
import QtQuick.Layouts
import Mewlin

// A card's heading: its controls and a note.
RowLayout {
    // The control this draws the node of.
    property Item control
    spacing: 5
    DeskEditorChildren {
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        layout: "row"
        nodes: control.node.children
        center: control.center
    }
    Item { Layout.fillWidth: true }
    Text {
        objectName: "headingNote"
        text: control.node.note
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: control.secondary
    }

    component PlainText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
    }
}
