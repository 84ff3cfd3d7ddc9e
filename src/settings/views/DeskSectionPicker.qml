// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Mewlin

// The switch between a cat's two sub-pages. Choosing the other one emits `switching` (the view ends name
// editing), clears a pending removal and shows that section; choosing the shown one does nothing.
DeskControlSurface {
    id: picker
    property DeskSettingsFace face
    signal switching()

    objectName: "sectionPicker"
    cornerRadius: 10
    padding: 3

    function choose(raw) {
        if (!face || face.catSection === raw)
            return
        switching()
        face.switchCatSection(raw)
    }

    contentItem: RowLayout {
        spacing: 3
        Repeater {
            model: picker.face ? picker.face.catSections : []
            DeskSelectionButton {
                required property var modelData
                objectName: "catSection_" + modelData.raw
                Layout.fillWidth: true
                Layout.minimumHeight: 26
                text: modelData.title
                symbol: modelData.symbol
                selected: !!picker.face && picker.face.catSection === modelData.raw
                Accessible.selected: selected
                // A click keeps the keyboard focus where it is (the shown section keeps a name edit).
                focusPolicy: Qt.TabFocus
                onClicked: picker.choose(modelData.raw)
            }
        }
    }
}
