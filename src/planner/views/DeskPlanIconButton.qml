// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// A borderless symbol button, 28 × 28, all of it clickable; the title is its tooltip and its name.
MouseArea {
    id: button
    property string title
    property string symbol
    property int symbolSize: 15
    property color tint: DeskTheme.label
    signal activated()

    width: 28
    height: 28
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: activated()
    onClicked: activated()

    DeskSymbol {
        anchors.centerIn: parent
        name: button.symbol
        size: button.symbolSize
        tint: button.tint
        opacity: button.pressed ? 0.6 : 1
    }
    Basic.ToolTip.visible: containsMouse && title !== ""
    Basic.ToolTip.text: title
    Basic.ToolTip.delay: 600
}
