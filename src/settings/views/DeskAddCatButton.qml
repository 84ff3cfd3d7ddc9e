// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// 添加猫咪, disabled at the cat limit.
DeskControlButton {
    id: button
    property DeskSettingsFace face
    readonly property int limit: face ? face.catLimit : 5

    objectName: "addCatButton"
    text: "添加猫咪"
    symbol: "plus"
    width: parent ? parent.width : implicitWidth
    enabled: !!face && face.cats.count < limit
    Basic.ToolTip.text: "最多同时显示 " + limit + " 只猫咪"
    Basic.ToolTip.visible: hovered
    Basic.ToolTip.delay: 800
    onClicked: if (face) face.addCat()
}
