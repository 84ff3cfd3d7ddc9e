// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// A themed plain text field. An invalid field shows the danger outline, also
// while focused.
Basic.TextField {
    id: control
    property bool invalid: false
    property bool focused: activeFocus
    readonly property var look: DeskStyle.field(focused, invalid)

    font: DeskTheme.body
    color: DeskTheme.label
    placeholderTextColor: DeskTheme.role("label", 0.42)
    selectionColor: DeskTheme.selectionHover
    selectedTextColor: DeskTheme.label
    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    implicitHeight: Math.max(35, contentHeight)
    implicitWidth: Math.max(120, contentWidth + leftPadding + rightPadding)

    background: Rectangle {
        objectName: "fieldBackground"
        radius: 8
        antialiasing: true
        color: DeskTheme.fieldSurface
        border.color: DeskTheme.role(control.look.outline)
        border.width: control.look.outlineWidth
    }
}
