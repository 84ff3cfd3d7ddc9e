// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Mewlin

// A selectable tile, row or chip. Its whole rounded rectangle takes the
// click, also where the fill is clear. Set `contentItem` for another label
// layout and use `ink` and `font` for its text.
T.AbstractButton {
    id: control
    property bool selected: false
    property bool recessed: false
    property real cornerRadius: 7
    property string symbol: ""

    readonly property var look: DeskStyle.selection(selected, recessed, enabled, down, hovered, visualFocus,
                                                    DeskAccessibility.increaseContrast)
    readonly property color ink: DeskTheme.role(look.ink)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: look.opacity
    font.pixelSize: 13
    font.weight: look.semibold ? Font.DemiBold : Font.Normal
    padding: 6
    horizontalPadding: 10
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: false

    contentItem: Row {
        spacing: 6
        DeskSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            size: 15
            tint: control.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.ink
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        radius: control.cornerRadius
        antialiasing: true
        color: DeskTheme.role(control.look.fill)
    }

    // The outline lies over the label and takes no input.
    Rectangle {
        objectName: "selectionOutline"
        z: 10
        anchors.fill: parent
        visible: control.look.outline !== ""
        radius: control.cornerRadius
        antialiasing: true
        color: "transparent"
        border.width: control.look.outlineWidth
        border.color: DeskTheme.role(control.look.outline)
    }
}
