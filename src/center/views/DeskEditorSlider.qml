// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Mewlin

// A slider under its title and readout.
ColumnLayout {
    id: control
    required property DeskEditorNode node
    // The list it stands in.
    required property DeskEditorChildren list
    objectName: "node." + node.nodeId
    width: list.slotWidth >= 0 ? list.slotWidth : implicitWidth
    enabled: !node.disabled
    opacity: node.disabled ? 0.5 : 1
    readonly property alias slider: bar
    readonly property string readout: node.range.readout
    spacing: 3
    RowLayout {
        Layout.topMargin: 1
        spacing: 6
        Accessible.ignored: true
        Text {
            Layout.fillWidth: true
            text: control.node.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: DeskTheme.label
            font.pixelSize: 12
        }
        Text {
            objectName: "readout"
            text: control.readout
            font.pixelSize: 11
            color: control.list.secondary
        }
    }
    DeskSlider {
        id: bar
        objectName: "slider"
        Layout.fillWidth: true
        Layout.bottomMargin: 1
        implicitHeight: 18
        enabled: control.node.range.usable
        from: control.node.range.minimum
        to: control.node.range.maximum
        stepSize: control.node.range.step
        snapMode: T.Slider.SnapAlways
        current: control.node.range.number
        Accessible.name: control.node.title
        Accessible.description: control.readout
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
            control.list.send(control.node, messages)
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
        onMovedTo: number => sendLive(control.node.range.move(number))
        onPressedChanged: {
            if (pressed)
                return
            if (waiting)
                control.list.send(control.node, waiting)
            waiting = null
            control.list.send(control.node, control.node.range.release())
        }
    }
}
