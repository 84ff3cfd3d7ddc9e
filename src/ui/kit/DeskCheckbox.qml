// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Mewlin

// A themed check box: filled with the control tint and ticked when on.
T.CheckBox {
    id: control
    readonly property var look: DeskStyle.checkbox(checked, enabled, down)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: look.opacity
    font.pixelSize: 13
    spacing: 6
    implicitWidth: implicitIndicatorWidth + spacing + implicitContentWidth
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight)
    Accessible.name: text

    indicator: Rectangle {
        objectName: "checkIndicator"
        implicitWidth: 16
        implicitHeight: 16
        y: (control.height - height) / 2
        radius: 4
        color: DeskTheme.role(control.look.fill)
        border.width: control.look.outline === "" ? 0 : 1
        border.color: DeskTheme.role(control.look.outline)
        DeskSymbol {
            anchors.centerIn: parent
            visible: control.look.mark !== ""
            name: "checkmark"
            size: 12
            tint: DeskTheme.role(control.look.mark)
        }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        verticalAlignment: Text.AlignVCenter
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: DeskTheme.label
    }
}
