// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A divider between settings rows, inset 14 px on both sides.
Item {
    width: parent ? parent.width : 0
    implicitHeight: 1
    Rectangle {
        x: 14
        width: parent.width - 28
        height: 1
        color: DeskTheme.stroke
    }
}
