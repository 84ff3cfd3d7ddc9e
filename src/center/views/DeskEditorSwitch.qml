import QtQuick
import QtQuick.Layouts
import Mewlin

// A switch after its title.
RowLayout {
    // The control this draws the node of.
    property Item control
    readonly property alias toggle: toggle
    spacing: 8
    implicitHeight: 27
    PlainText {
        Layout.fillWidth: true
        text: control.node.title
        font.pixelSize: 13
        Accessible.ignored: true
    }
    DeskSwitch {
        id: toggle
        objectName: "switch"
        on: control.node.text === "true"
        Accessible.name: control.node.title
        onFlipped: value => control.write(value ? "true" : "false")
    }

    component PlainText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
    }
}
