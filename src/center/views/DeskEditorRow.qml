import QtQuick
import QtQuick.Layouts
import Mewlin

// A titled row of controls.
RowLayout {
    // The control this draws the node of.
    property Item control
    spacing: 8
    implicitHeight: Math.max(26, rowChildren.implicitHeight)
    PlainText {
        objectName: "rowTitle"
        Layout.fillWidth: true
        text: control.node.title
        font.pixelSize: 13
        Accessible.ignored: true
    }
    DeskEditorChildren {
        id: rowChildren
        layout: "row"
        spacing: 8
        nodes: control.node.children
        center: control.center
    }

    component PlainText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
    }
}
