// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Mewlin

// A themed on/off switch. It shows `on` only: a flip emits `flipped` with the wanted value, and the
// owner applies it.
T.Switch {
    id: control
    property bool on: false
    signal flipped(bool value)

    checkable: false
    checked: on
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.48
    padding: 0
    implicitWidth: implicitIndicatorWidth
    implicitHeight: implicitIndicatorHeight

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: on
    onClicked: flipped(!on)

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 38
        implicitHeight: 22
        x: control.width - width
        y: (control.height - height) / 2
        radius: height / 2
        antialiasing: true
        color: control.on ? DeskTheme.controlTint : DeskTheme.controlFill
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? DeskTheme.accent : DeskTheme.stroke

        Rectangle {
            x: control.on ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            antialiasing: true
            color: "white"
            border.width: 1
            border.color: DeskTheme.stroke
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
