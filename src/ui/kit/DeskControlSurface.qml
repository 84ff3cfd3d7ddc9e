// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Mewlin

// A panel's surface: the shape filled with `surface` behind the content and
// its 1 pt `stroke` outline over it, which takes no clicks. `capsule` rounds
// the ends fully; otherwise the corners have `cornerRadius`.
T.Control {
    id: control
    property real cornerRadius: 12
    property bool capsule: false
    readonly property real shapeRadius: capsule ? Math.min(width, height) / 2 : cornerRadius

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        objectName: "surfaceFill"
        radius: control.shapeRadius
        antialiasing: true
        color: DeskTheme.surface
    }

    Rectangle {
        objectName: "surfaceOutline"
        z: 10
        anchors.fill: parent
        radius: control.shapeRadius
        antialiasing: true
        color: "transparent"
        border.width: 1
        border.color: DeskTheme.stroke
    }
}
