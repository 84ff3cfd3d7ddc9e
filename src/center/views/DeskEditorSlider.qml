import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Mewlin

// A slider under its title and readout.
ColumnLayout {
    // The control this draws the node of.
    property Item control
    readonly property alias slider: bar
    readonly property string readout: control.node.readout
    spacing: 3
    RowLayout {
        Layout.topMargin: 1
        spacing: 6
        Accessible.ignored: true
        PlainText {
            Layout.fillWidth: true
            text: control.node.title
            font.pixelSize: 12
        }
        Text {
            objectName: "readout"
            text: parent.parent.readout
            font.pixelSize: 11
            color: control.secondary
        }
    }
    DeskSlider {
        id: bar
        objectName: "slider"
        Layout.fillWidth: true
        Layout.bottomMargin: 1
        implicitHeight: 18
        enabled: control.node.usable
        from: control.node.minimum
        to: control.node.maximum
        stepSize: control.node.step
        snapMode: T.Slider.SnapAlways
        current: control.node.number
        Accessible.name: control.node.title
        Accessible.description: parent.readout
        // Live values leave at most once a frame: a move in a frame that has sent one waits for
        // the next frame, and a later move in the same frame replaces it.
        property var waiting: null
        property bool sentThisFrame: false
        function sendLive(messages) {
            if (sentThisFrame) {
                waiting = messages
                return
            }
            sentThisFrame = true
            control.send(messages)
        }
        function nextFrame() {
            sentThisFrame = false
            if (waiting)
                sendLive(waiting)
            waiting = null
        }
        Connections {
            target: bar.Window.window
            function onAfterAnimating() { bar.nextFrame() }
        }
        onMovedTo: number => sendLive(control.node.move(number))
        onPressedChanged: {
            if (pressed)
                return
            if (waiting)
                control.send(waiting)
            waiting = null
            control.send(control.node.release())
        }
    }

    component PlainText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: DeskTheme.label
    }
}
