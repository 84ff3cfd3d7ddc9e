// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Mewlin

// A themed push button. `kind`: "primary", "selected", "secondary", "quiet"
// or "destructive"; `compact` for the small size.
T.Button {
    id: control
    property string kind: "secondary"
    property bool compact: false
    property string symbol: ""

    readonly property var look: DeskStyle.controlButton(kind, compact)
    readonly property color tint: DeskTheme.role(look.tint)
    readonly property bool prominent: look.style === "prominent"
    readonly property color ink: prominent ? "white" : tint

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.48
    font.pixelSize: compact ? 11 : 13
    font.weight: look.semibold ? Font.DemiBold : Font.Normal
    verticalPadding: compact ? 2 : 4
    horizontalPadding: compact ? 8 : 12
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(compact ? 22 : 28, implicitContentHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Row {
        spacing: 5
        DeskSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            size: control.compact ? 12 : 14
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
        radius: control.look.cornerRadius
        antialiasing: true
        visible: control.look.style !== "borderless" || control.down || control.hovered
        color: control.prominent ? (control.down ? Qt.darker(control.tint, 1.15) : control.tint)
             : control.down ? DeskTheme.selectionHover
             : control.look.style === "borderless" ? DeskTheme.role("controlFill", 0.8)
             : DeskTheme.controlFill
        border.width: control.prominent || control.look.style === "borderless" ? 0 : 1
        border.color: control.look.outline !== "" ? DeskTheme.role(control.look.outline) : DeskTheme.stroke
    }
}
