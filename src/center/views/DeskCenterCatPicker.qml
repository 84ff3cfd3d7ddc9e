// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Mewlin

// The "当前猫咪" picker of the companion and outfit pages: one entry per cat, showing the published
// selection; a choice goes to the settings model, which answers with the new selection.
DeskPopUpPicker {
    id: picker
    property alias center: rows.center
    title: "当前猫咪"
    options: rows.cats
    selection: rows.selected
    onChosen: value => rows.selectCat(value)

    DeskCatPicker {
        id: rows
    }
}
