// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Mewlin

// A colour well without opacity: a swatch of `color` (the system brown while `hasColor` is false) that
// opens a colour panel. It shows `color` only: a chosen colour emits `picked` with its sRGB components,
// and the owner applies it.
T.Button {
    id: well
    property color color: "transparent"
    property bool hasColor: false
    property string title
    readonly property color shown: hasColor ? color : "#a2845e"
    readonly property alias picker: picker
    signal picked(real red, real green, real blue)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.48
    implicitWidth: 44
    implicitHeight: 24
    Accessible.role: Accessible.Button
    Accessible.name: title
    onClicked: picker.open(shown, title)

    background: Rectangle {
        radius: 6
        antialiasing: true
        color: well.down ? DeskTheme.selectionHover : DeskTheme.controlFill
        border.width: well.visualFocus ? 2 : 1
        border.color: well.visualFocus ? DeskTheme.accent : DeskTheme.stroke
    }
    contentItem: Item {
        Rectangle {
            objectName: "wellSwatch"
            anchors.fill: parent
            anchors.margins: 4
            radius: 3
            color: well.shown
            border.width: 1
            border.color: DeskTheme.swatchStroke
        }
    }

    DeskColorPicker {
        id: picker
        onPicked: (red, green, blue) => well.picked(red, green, blue)
    }
}
