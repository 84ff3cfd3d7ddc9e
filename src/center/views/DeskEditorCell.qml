// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// A grid cell around a button at its natural width, so the grid's columns stay even.
Item {
    // The list it stands in and the button it holds, given by the list.
    property DeskEditorChildren list
    property Item button
    width: list ? list.slotWidth : 0
    implicitWidth: button ? button.implicitWidth : 0
    implicitHeight: button ? button.implicitHeight : 0
}
