// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mewlin

// A themed multi-line text area without a frame of its own; the label colour
// draws its text in both appearances.
Basic.TextArea {
    id: control

    font: DeskTheme.body
    color: DeskTheme.label
    placeholderTextColor: DeskTheme.role("label", 0.42)
    selectionColor: DeskTheme.selectionHover
    selectedTextColor: DeskTheme.label
    selectByMouse: true
    persistentSelection: true
    wrapMode: TextEdit.Wrap
    background: null
}
