// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Mewlin

// A themed continuous slider. It shows `current` only: each movement emits `movedTo` with the wanted
// value, and the handle goes back to `current`, which the owner updates when it applies the value.
T.Slider {
    id: control
    property real current: 0
    signal movedTo(real value)

    from: 0
    to: 1
    value: current
    live: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.48
    padding: 0
    implicitWidth: 160
    implicitHeight: 22

    onMoved: {
        const wanted = value
        value = Qt.binding(() => control.current)
        movedTo(wanted)
    }

    background: Rectangle {
        objectName: "sliderTrack"
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth
        height: 4
        radius: 2
        color: DeskTheme.controlFill
        border.width: 1
        border.color: DeskTheme.stroke

        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: DeskTheme.controlTint
        }
    }

    handle: Rectangle {
        objectName: "sliderHandle"
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 18
        height: 18
        radius: 9
        antialiasing: true
        color: "white"
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? DeskTheme.accent : DeskTheme.stroke
    }
}
